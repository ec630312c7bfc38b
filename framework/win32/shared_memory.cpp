// The shared memory block on Windows: a section backed by the paging file,
// under the name the launcher opens, in the session's own namespace. Its
// security grants the user who runs the program, and no one else, full access.

#include <windows.h>
// after windows.h, which it needs
#include <aclapi.h>

#include <vector>

#include "framework/shared_memory.h"
#include "platform/win32/system_text.h"

namespace kva::framework {

namespace {

void setError(std::string* error, const char* text) {
    if (error) {
        *error = text;
    }
}

// A SID of this process's token, copied out: its user (TokenUser) or the
// owner it gives new objects (TokenOwner: the user, or for an elevated
// administrator the Administrators group).
std::vector<unsigned char> tokenSid(TOKEN_INFORMATION_CLASS which) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    DWORD size = 0;
    ::GetTokenInformation(token, which, nullptr, 0, &size);
    std::vector<unsigned char> info(size);
    std::vector<unsigned char> sid;
    if (size && ::GetTokenInformation(token, which, info.data(), size, &size)) {
        const PSID found = which == TokenUser ? reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid
                                              : reinterpret_cast<TOKEN_OWNER*>(info.data())->Owner;
        sid.resize(::GetLengthSid(found));
        ::CopySid(static_cast<DWORD>(sid.size()), sid.data(), found);
    }
    ::CloseHandle(token);
    return sid;
}

}  // namespace

SharedMemoryBlock::~SharedMemoryBlock() {
    release();
}

bool SharedMemoryBlock::open(const std::string& name, std::size_t size, std::string* error) {
    release();
    systemName_ = name;
    std::vector<unsigned char> user = tokenSid(TokenUser);
    std::vector<unsigned char> owner = tokenSid(TokenOwner);
    if (user.empty()) {
        setError(error, "Shared Memory Create File Mapping Error.");
        return false;
    }
    // One access-allowed entry, for this user: a protected DACL inherits nothing.
    const DWORD aclSize = static_cast<DWORD>(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + user.size());
    std::vector<unsigned char> aclBuffer(aclSize);
    PACL acl = reinterpret_cast<PACL>(aclBuffer.data());
    SECURITY_DESCRIPTOR descriptor{};
    if (!::InitializeAcl(acl, aclSize, ACL_REVISION) ||
        !::AddAccessAllowedAce(acl, ACL_REVISION, FILE_MAP_ALL_ACCESS | READ_CONTROL, user.data()) ||
        !::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
        !::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
        setError(error, "Shared Memory Create File Mapping Error.");
        return false;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    const std::wstring wideName = platform::win32::widen(name);
    HANDLE section = ::CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE,
                                          static_cast<DWORD>(static_cast<unsigned long long>(size) >> 32),
                                          static_cast<DWORD>(size & 0xFFFFFFFFu), wideName.c_str());
    if (!section) {
        setError(error, "Shared Memory Create File Mapping Error.");
        return false;
    }
    const bool created = ::GetLastError() != ERROR_ALREADY_EXISTS;
    if (!created) {
        // A section that another program of this session made is held only when
        // it belongs to this user, whatever its security lets us do.
        PSID sectionOwner = nullptr;
        PSECURITY_DESCRIPTOR ownerDescriptor = nullptr;
        const bool ours =
            ::GetSecurityInfo(section, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &sectionOwner, nullptr, nullptr,
                              nullptr, &ownerDescriptor) == ERROR_SUCCESS &&
            sectionOwner &&
            (::EqualSid(sectionOwner, user.data()) || (!owner.empty() && ::EqualSid(sectionOwner, owner.data())));
        if (ownerDescriptor) {
            ::LocalFree(ownerDescriptor);
        }
        if (!ours) {
            ::CloseHandle(section);
            setError(error, "Shared Memory Create File Mapping Error.");
            return false;
        }
    }
    void* data = ::MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, size);
    if (!data) {
        ::CloseHandle(section);
        setError(error, "File Mapping Map View Error");
        return false;
    }
    section_ = section;
    data_ = data;
    size_ = size;
    created_ = created;
    return true;
}

bool SharedMemoryBlock::release(std::string* error) {
    if (!data_) {
        return true;
    }
    bool ok = true;
    if (!::UnmapViewOfFile(data_)) {
        setError(error, "TFilemapping Unmapviewoffile error");
        ok = false;
    }
    // The section's name goes with its last handle: nothing to remove.
    if (!::CloseHandle(static_cast<HANDLE>(section_)) && ok) {
        setError(error, "TFileMapping close handle error");
        ok = false;
    }
    data_ = nullptr;
    section_ = nullptr;
    size_ = 0;
    created_ = false;
    return ok;
}

}  // namespace kva::framework

#pragma once
// The named shared memory block a framework window holds while it exists.
// A POSIX shared memory object, or on Windows a section backed by the paging
// file under the very name the launcher opens; readable and writable by its
// owner only. On POSIX systems the name is the launcher's name followed by the
// user's id: each user has a block of their own. Should another user have
// created that name first, the block is held under the name followed by a
// random suffix no one can guess (and checked to be this user's), and notice()
// says so.
// The window neither reads nor writes its contents.

#include <cstddef>
#include <string>

namespace kva::framework {

inline constexpr const char* kSharedMemoryName = "Rollbay Execute Program Shared Mem";
inline constexpr std::size_t kSharedMemorySize = 256;

class SharedMemoryBlock {
public:
    SharedMemoryBlock() = default;
    ~SharedMemoryBlock();
    SharedMemoryBlock(const SharedMemoryBlock&) = delete;
    SharedMemoryBlock& operator=(const SharedMemoryBlock&) = delete;

    /// POSIX: the object's name as the system knows it for a user, "/" + name
    /// + "." + the user's id.
    static std::string systemNameFor(const std::string& name, unsigned long user);

    /// Creates the block, or opens it when another program of this user made
    /// it, and maps it for writing. On failure returns false with the error
    /// text the framework has always given ("Shared Memory Create File Mapping
    /// Error." or "File Mapping Map View Error"); when the user's name is
    /// held by another user and no name of this user's can be made either,
    /// the text goes on to say so.
    bool open(const std::string& name = kSharedMemoryName, std::size_t size = kSharedMemorySize,
              std::string* error = nullptr);
    /// Unmaps and closes; false with "TFilemapping Unmapviewoffile error" or
    /// "TFileMapping close handle error" when the system refuses.
    bool release(std::string* error = nullptr);

    bool isOpen() const { return data_ != nullptr; }
    std::size_t size() const { return size_; }
    void* data() const { return data_; }
    /// The object's name as the system knows it (POSIX: systemNameFor this
    /// user; Windows: the name itself, in the session's namespace).
    const std::string& systemName() const { return systemName_; }
    /// Set by open() when the block is held, but not under the user's own
    /// name (another user held it): what the user should know, UTF-8.
    const std::string& notice() const { return notice_; }

private:
    int fd_ = -1;              ///< POSIX: the shared memory object
    void* section_ = nullptr;  ///< Windows: the section's handle
    void* data_ = nullptr;
    std::size_t size_ = 0;
    bool created_ = false;
    std::string systemName_;
    std::string notice_;
};

}  // namespace kva::framework

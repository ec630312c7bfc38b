#pragma once
// How a command asks the user: message boxes, questions and file dialogs.
//
// Commands run without knowing whether a window is there. The window answers
// through real dialogs; tests and kvatool answer through ScriptedPrompts.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kva {

enum class Answer { Yes, No, Cancel };

/// A file dialog as a command presets it. Texts are UTF-8.
struct FileDialogRequest {
    std::filesystem::path initialDirectory;
    std::string fileName;          ///< proposed name ("TWKVA000")
    std::string defaultExtension;  ///< without the dot ("KVA"); empty for none
    /// Filter in the form "KVA Files [*.KVA]|*.KVA|XML Files [*.XML]|*.XML":
    /// description and pattern pairs separated by bars.
    std::string filter;
};

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    /// A modal box titled "錯誤" with the stop icon and an OK button.
    virtual void error(const std::string& message) = 0;
    /// A plain message box with an OK button (the cell check).
    virtual void notice(const std::string& message) = 0;
    /// A modal box with the given title, the exclamation icon and an OK button.
    virtual void information(const std::string& title, const std::string& message) = 0;
    /// A confirmation with Yes, No and Cancel.
    virtual Answer askYesNoCancel(const std::string& message) = 0;
    /// A confirmation with Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& message) = 0;
    /// The save dialog; nothing when the user cancels. The dialog itself asks
    /// before an existing file is chosen and requires the folder to exist.
    virtual std::optional<std::filesystem::path> chooseSaveFile(const FileDialogRequest& request) = 0;
    /// The open dialog; nothing when the user cancels.
    virtual std::optional<std::filesystem::path> chooseOpenFile(const FileDialogRequest& request) = 0;
};

/// Answers from queues and records everything said, for tests and kvatool.
/// An empty queue answers No / Cancel / no file.
class ScriptedPrompts : public UserPrompts {
public:
    struct Shown {
        enum Kind { Error, Notice, Information, YesNoCancel, YesNo } kind;
        std::string title;
        std::string message;
    };

    std::deque<Answer> answers;                                  ///< for askYesNoCancel and askYesNo
    std::deque<std::optional<std::filesystem::path>> saveFiles;  ///< for chooseSaveFile
    std::deque<std::optional<std::filesystem::path>> openFiles;  ///< for chooseOpenFile
    std::vector<Shown> shown;                                    ///< every box, in order
    std::vector<FileDialogRequest> dialogs;                      ///< every dialog request, in order

    void error(const std::string& message) override { shown.push_back({Shown::Error, "錯誤", message}); }
    void notice(const std::string& message) override { shown.push_back({Shown::Notice, "", message}); }
    void information(const std::string& title, const std::string& message) override {
        shown.push_back({Shown::Information, title, message});
    }
    Answer askYesNoCancel(const std::string& message) override {
        shown.push_back({Shown::YesNoCancel, "", message});
        return take(answers, Answer::Cancel);
    }
    bool askYesNo(const std::string& message) override {
        shown.push_back({Shown::YesNo, "", message});
        return take(answers, Answer::No) == Answer::Yes;
    }
    std::optional<std::filesystem::path> chooseSaveFile(const FileDialogRequest& request) override {
        dialogs.push_back(request);
        return take(saveFiles, std::optional<std::filesystem::path>());
    }
    std::optional<std::filesystem::path> chooseOpenFile(const FileDialogRequest& request) override {
        dialogs.push_back(request);
        return take(openFiles, std::optional<std::filesystem::path>());
    }

    /// The messages shown so far, in order (all kinds of box).
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const Shown& s : shown) {
            out.push_back(s.message);
        }
        return out;
    }

private:
    template <typename Q, typename V>
    static V take(Q& queue, V fallback) {
        if (queue.empty()) {
            return fallback;
        }
        V v = queue.front();
        queue.pop_front();
        return v;
    }
};

}  // namespace kva

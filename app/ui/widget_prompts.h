#pragma once
// The window's answers to the commands' questions: real message boxes and
// file dialogs. This is the only place that opens them.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "model/user_prompts.h"

namespace kva::ui {

/// A command's filter "KVA Files [*.KVA]|*.KVA|XML Files [*.XML]|*.XML" as Qt
/// name filters. The patterns match without regard to letter case, as the
/// file names of the agency's machines do: "*.KVA" also shows "tw.kva".
QStringList qtNameFilters(const std::string& filter);

class WidgetPrompts : public UserPrompts {
public:
    explicit WidgetPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    /// The window the boxes and dialogs belong to.
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    void error(const std::string& message) override;
    void notice(const std::string& message) override;
    void information(const std::string& title, const std::string& message) override;
    Answer askYesNoCancel(const std::string& message) override;
    bool askYesNo(const std::string& message) override;
    std::optional<std::filesystem::path> chooseSaveFile(const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> chooseOpenFile(const FileDialogRequest& request) override;

private:
    std::optional<std::filesystem::path> chooseFile(const FileDialogRequest& request, bool save);

    QPointer<QWidget> parent_;
};

}  // namespace kva::ui

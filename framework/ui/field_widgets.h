#pragma once
// The input controls of the case tabs. Every limit counts Big5 bytes, and a
// character Big5 cannot hold is refused at once, whether typed, pasted or
// committed by an input method, so nothing the user cannot save ever enters a
// field. Refusals are reported through refused(); the window tells the user.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>
#include <array>
#include <string>
#include <utility>

#include "common/big5.h"

namespace kva::ui {

/// Why an edit was refused.
enum class Refusal { None, TooLong, NotBig5, NotLetterOrDigit, Cut };

/// Big5 text from a widget's text: characters Big5 lacks (which the
/// validators keep out; a file may have brought undecodable bytes) become "?".
Big5String encodeForModel(const QString& text);

/// The validator of the one-line boxes: a byte limit, the characters Big5
/// can hold, and optionally letters turned to upper case as keyed. A text
/// over the limit is accepted only when it is not longer than the text the
/// box already held, so an over-long text set by a command can still be
/// shortened; an input-method commit that would go over is refused whole, a
/// paste takes what fits (cut before the first character that does not).
class Big5Validator : public QValidator {
    Q_OBJECT
public:
    explicit Big5Validator(QObject* parent = nullptr) : QValidator(parent) {}

    void setMaxBytes(int bytes) { maxBytes_ = bytes; }
    int maxBytes() const { return maxBytes_; }
    void setUpperCase(bool on) { upperCase_ = on; }
    /// For a box that takes only letters and digits (an ID): full-width
    /// letters, digits and signs as keyed turn to their half-width forms, so
    /// "１２３４" is kept as the four bytes "1234".
    void setHalfWidth(bool on) { halfWidth_ = on; }
    /// While set, an insertion over the limit is refused whole (an input
    /// method's commit) instead of being cut to what fits.
    void setWholeInsertions(bool on) { wholeInsertions_ = on; }
    /// The text the box holds now (set by a command): its length and its
    /// undecodable characters do not count against the next edit.
    void setBaseline(const QString& text);

    State validate(QString& input, int& pos) const override;

    Refusal lastRefusal() const { return lastRefusal_; }
    /// The refused character as "U+20AC €" (NotBig5).
    const std::string& lastOffending() const { return lastOffending_; }
    /// True once after an accepted edit that cut an insertion to what fits.
    bool takeCut() const { return std::exchange(cut_, false); }

private:
    int maxBytes_ = 0;
    bool upperCase_ = false;
    bool halfWidth_ = false;
    bool wholeInsertions_ = false;
    mutable bool cut_ = false;
    mutable QString baselineText_;
    mutable int baselineBytes_ = 0;
    mutable int baselineBad_ = 0;
    mutable Refusal lastRefusal_ = Refusal::None;
    mutable std::string lastOffending_;
};

/// A one-line box of a header field, named after its control.
class FieldEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FieldEdit(QWidget* parent = nullptr);
    Big5Validator* big5Validator() const { return validator_; }
    /// Shows a text set by a command (no edit signal, the limit not applied to it).
    void showText(const QString& text);

signals:
    void refused(Refusal why, const QString& detail);
    void focusLeft();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Big5Validator* validator_;
};

/// The masked declaration number box: five groups of 2, 2, 3, 4 and 5
/// positions, "_" marking an empty one, letters and digits only (upper case).
class DeclarationEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DeclarationEdit(QWidget* parent = nullptr);
    /// The 16 positions as shown (an empty position is empty).
    std::array<std::string, 16> positions() const;
    /// Shows the positions of a value set by a command.
    void showPositions(const std::array<std::string, 16>& positions);

signals:
    void refused(Refusal why, const QString& detail);
    void focusLeft();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

/// The multi-line reason box: Enter starts a new line, Tab types a tab
/// character. Its limit counts line breaks as the two bytes CR LF.
class ReasonMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ReasonMemo(QWidget* parent = nullptr);
    void setMaxBytes(int bytes) { maxBytes_ = bytes; }
    /// The text with CR LF line breaks, as the case holds it.
    QString caseText() const;
    /// Shows a text set by a command (CR LF or LF line breaks).
    void showCaseText(const QString& text);

signals:
    void userEdited();
    void refused(Refusal why, const QString& detail);
    void focusLeft();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// A paste takes what fits the limit.
    void insertFromMimeData(const QMimeData* source) override;

private:
    void check();

    int maxBytes_ = 0;
    bool showing_ = false;
    QString accepted_;
    int acceptedBytes_ = 0;
    int acceptedBad_ = 0;
};

/// True for a key with Alt that no hot key took: it types nothing (the box
/// lets it pass on), as Alt with a letter never types the letter.
bool isUnboundAltKey(const QKeyEvent* event);

/// True for a focus change that a field's exit handler answers: the focus moved
/// inside the window, not to another window, a menu or a message box.
bool isFieldExit(Qt::FocusReason reason);

/// Bytes and undecodable characters of a text in Big5 (line breaks as CR LF when asked).
struct Big5Measure {
    int bytes = 0;
    int bad = 0;
    std::string firstBad;  ///< "U+20AC €" of the first one
};
Big5Measure measureBig5(const QString& text, bool crlf = false);

}  // namespace kva::ui

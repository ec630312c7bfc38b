/*
 * Keeps what is typed or pasted into the entry fields within what Big5 can hold and within a byte
 * limit, and tells the owner through refused() when it had to step in. Line edits are checked by a
 * validator before a change stands; the memo has no validator, so it lets the change happen and
 * then puts the last accepted text back. Both compare with a baseline taken from the text last
 * shown or accepted, so a loaded value that already breaks a rule can stay and be improved, but
 * not made worse. Showing a value must therefore go through showText() or showCaseText().
 */
#include "framework/ui/field_widgets.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include "common/ui/big5_qt.h"
#include "framework/ui/input_method.h"

namespace kva::ui {

namespace {

// The declaration box shows its 16 positions at these places between the hyphens.
constexpr int kPositionIndex[16] = {0, 1, 3, 4, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17, 18, 19};

}  // namespace

// Characters without a Big5 form add to `bad` but not to `bytes`. With `crlf`, each LF costs one
// byte more, to match the CR LF that caseText() produces.
Big5Measure measureBig5(const QString& text, bool crlf) {
    Big5Measure m;
    if (std::optional<Big5String> all = big5::fromQString(text)) {
        m.bytes = static_cast<int>(all->size());
    } else {
        // Character by character, so each one Big5 lacks is counted.
        for (qsizetype i = 0; i < text.size();) {
            // A surrogate pair is one character and must be encoded in one piece; a high surrogate
            // at the very end counts alone.
            const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
            EncodeError error;
            if (std::optional<Big5String> c = big5::fromQString(text.mid(i, n), &error)) {
                m.bytes += static_cast<int>(c->size());
            } else {
                if (m.bad == 0) {
                    m.firstBad = error.describe();
                }
                ++m.bad;
            }
            i += n;
        }
    }
    if (crlf) {
        m.bytes += static_cast<int>(text.count(QLatin1Char('\n')));  // each LF stands for CR LF
    }
    return m;
}

// Never fails: each character Big5 lacks becomes one '?', so a loaded text with such characters
// can still be stored.
Big5String encodeForModel(const QString& text) {
    if (std::optional<Big5String> all = big5::fromQString(text)) {
        return *all;
    }
    Big5String out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        if (std::optional<Big5String> c = big5::fromQString(text.mid(i, n))) {
            out += *c;
        } else {
            out += '?';
        }
        i += n;
    }
    return out;
}

// Alt with a printable character would otherwise be typed into the box. Ctrl+Alt is let through
// because Windows reports AltGr that way. Callers ignore the event, which passes it on to the
// parent.
bool isUnboundAltKey(const QKeyEvent* event) {
    const Qt::KeyboardModifiers m = event->modifiers();
    return (m & Qt::AltModifier) && !(m & Qt::ControlModifier) && !event->text().isEmpty() &&
           event->text().at(0).isPrint();
}

// Switching to another window or opening a popup such as the context menu does not count as
// leaving the field.
bool isFieldExit(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void Big5Validator::setBaseline(const QString& text) {
    baselineText_ = text;
    const Big5Measure m = measureBig5(text);
    baselineBytes_ = m.bytes;
    baselineBad_ = m.bad;
}

// Works in three steps: fold the characters, refuse new ones Big5 lacks, then apply the byte
// limit. The baseline moves only when the input is accepted, so a refused edit is followed by a
// comparison with the same earlier text.
QValidator::State Big5Validator::validate(QString& input, int& pos) const {
    // Full-width forms map one to one onto ASCII: U+FF21 becomes 0x21 + 0x20 = 0x41, 'A'. This
    // comes before the upper-casing so that full-width small letters are raised too, and the
    // length stays the same, so `pos` remains valid.
    if (halfWidth_) {
        for (QChar& c : input) {
            if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) {
                c = QChar(static_cast<char16_t>(c.unicode() - 0xFF01 + 0x21));
            } else if (c.unicode() == 0x3000) {
                c = QLatin1Char(' ');
            }
        }
    }
    if (upperCase_) {
        for (QChar& c : input) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
                c = QChar(c.unicode() - 'a' + 'A');
            }
        }
    }
    const Big5Measure m = measureBig5(input);
    if (m.bad > baselineBad_) {
        lastRefusal_ = Refusal::NotBig5;
        lastOffending_ = m.firstBad;
        return Invalid;
    }
    // Over the limit is refused only when the text also grew. With a limit of 10 and a loaded
    // value of 14 bytes, deleting down to 13 passes, while 15 does not.
    if (maxBytes_ > 0 && m.bytes > maxBytes_ && m.bytes > baselineBytes_) {
        // What was inserted: the text between the parts the box held before.
        const QString& before = baselineText_;
        qsizetype head = 0;
        while (head < before.size() && head < input.size() && before.at(head) == input.at(head)) {
            ++head;
        }
        // The common part ended inside a pair: two characters may share a high surrogate and
        // differ in the low one. Step back so the whole character counts as inserted.
        if (head > 0 && input.at(head - 1).isHighSurrogate()) {
            --head;
        }
        qsizetype tail = 0;
        // The tail may not overlap the head. From "aa" to "aaa" the head is 2 and the tail 0,
        // leaving one inserted "a"; from "abcd" to "abXYcd" both are 2, leaving "XY".
        while (tail < before.size() - head && tail < input.size() - head &&
               before.at(before.size() - 1 - tail) == input.at(input.size() - 1 - tail)) {
            ++tail;
        }
        if (tail > 0 && input.at(input.size() - tail).isLowSurrogate()) {
            --tail;
        }
        const QString inserted = input.mid(head, input.size() - head - tail);
        const bool oneCharacter = inserted.size() == 1 || (inserted.size() == 2 && inserted.at(0).isHighSurrogate());
        // A single typed character, or text from an input method, is refused whole; only longer
        // insertions are cut.
        if (wholeInsertions_ || oneCharacter || inserted.isEmpty()) {
            lastRefusal_ = Refusal::TooLong;
            return Invalid;
        }
        // A paste: keep the characters that fit whole.
        lastRefusal_ = Refusal::Cut;
        const QString rest = input.left(head) + input.right(tail);
        // With a limit of 10 and 6 bytes around the paste, room is 4, so two of three 2-byte
        // characters are kept. Room is negative when the rest alone is too long, and then nothing
        // fits.
        int room = maxBytes_ - measureBig5(rest).bytes;
        qsizetype kept = 0;
        while (kept < inserted.size()) {
            const qsizetype n = (inserted.at(kept).isHighSurrogate() && kept + 1 < inserted.size()) ? 2 : 1;
            const int bytes = measureBig5(inserted.mid(kept, n)).bytes;
            if (bytes > room) {
                break;
            }
            room -= bytes;
            kept += n;
        }
        // Refused outright, with the reason still Cut, so the report comes through inputRejected
        // instead of takeCut().
        if (kept == 0) {
            return Invalid;
        }
        input = input.left(head) + inserted.left(kept) + input.right(tail);
        pos = static_cast<int>(head + kept);
        cut_ = true;
        baselineText_ = input;
        // The limit less the unused room is the byte count of the shortened text, so it need not
        // be measured again.
        baselineBytes_ = maxBytes_ - room;
        baselineBad_ = m.bad;
        return Acceptable;
    }
    lastRefusal_ = Refusal::None;
    baselineText_ = input;
    baselineBytes_ = m.bytes;
    baselineBad_ = m.bad;
    return Acceptable;
}

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent), validator_(new Big5Validator(this)) {
    setValidator(validator_);
    // Refusals carry either the offending character or the byte limit as their detail. A rejection
    // for which the validator gave no reason is not reported.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        const Refusal why = validator_->lastRefusal();
        if (why != Refusal::None) {
            emit refused(why, QString::fromStdString(why == Refusal::NotBig5 ? validator_->lastOffending()
                                                                             : std::to_string(validator_->maxBytes())));
        }
    });
    // A shortened paste is accepted input, so inputRejected stays silent and the cut has to be
    // picked up here.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (validator_->takeCut()) {
            emit refused(Refusal::Cut, QString::number(validator_->maxBytes()));
        }
    });
}

void FieldEdit::inputMethodEvent(QInputMethodEvent* event) {
    // The base class validates the committed text during this call, so the flag must be set around
    // it and dropped right after, or later pastes would be refused whole.
    validator_->setWholeInsertions(true);
    QLineEdit::inputMethodEvent(event);
    validator_->setWholeInsertions(false);
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
    if (isUnboundAltKey(event)) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FieldEdit::showText(const QString& text) {
    // The baseline must come before setText(): the validator then measures the value against
    // itself and lets it pass, however long it is.
    validator_->setBaseline(text);
    setText(text);
    if (!hasFocus()) {
        setCursorPosition(0);  // a value read from a file shows from its start
    }
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    framework::ui::imeFocusIn(this);
}

void FieldEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    framework::ui::imeFocusOut(this);
    if (isFieldExit(event->reason())) {
        emit focusLeft();
    }
}

namespace {

// Letters and digits arrive through the mask; anything beyond ASCII (Qt's
// mask lets Chinese letters pass as "letters") is refused here.
class AsciiValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Mutable because validate() is const; it carries the character to the inputRejected handler.
    mutable std::string offending;
    State validate(QString& input, int&) const override {
        for (QChar c : input) {
            if (c.unicode() > 0x7E) {
                offending = QString(c).toStdString();
                return Invalid;
            }
        }
        return Acceptable;
    }
};

}  // namespace

DeclarationEdit::DeclarationEdit(QWidget* parent) : QLineEdit(parent) {
    // Sixteen optional letters or digits in groups of 2, 2, 3, 4 and 5, upper-cased, with '_' for
    // a blank. The hyphens fall at 2, 5, 9 and 14, the places kPositionIndex skips; change both
    // together.
    setInputMask(QStringLiteral(">nn-nn-nnn-nnnn-nnnnn;_"));
    auto* v = new AsciiValidator(this);
    setValidator(v);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(this, &QLineEdit::inputRejected, this, [this, v] {
        // The mask rejects input too, without setting `offending`; clearing it afterwards keeps an
        // old character from being reported again.
        if (!v->offending.empty()) {
            emit refused(Refusal::NotLetterOrDigit, QString::fromStdString(v->offending));
            v->offending.clear();
        }
    });
}

std::array<std::string, 16> DeclarationEdit::positions() const {
    std::array<std::string, 16> out;
    // displayText() keeps the blanks, while text() drops them and would shift every later
    // position. A blank position comes out as an empty string.
    const QString shown = displayText();
    for (int i = 0; i < 16; ++i) {
        const int at = kPositionIndex[i];
        if (at < shown.size() && shown.at(at) != QLatin1Char('_')) {
            out[static_cast<std::size_t>(i)] = QString(shown.at(at)).toStdString();
        }
    }
    return out;
}

void DeclarationEdit::showPositions(const std::array<std::string, 16>& positions) {
    QString text;
    // Each position yields exactly one character, '_' when empty, so the following ones keep their
    // places; the mask puts in the hyphens.
    for (const std::string& p : positions) {
        // Positions hold letters and digits; anything else shows as empty.
        text += (p.size() == 1 && static_cast<unsigned char>(p[0]) < 0x7F) ? QChar::fromLatin1(p[0]) : QLatin1Char('_');
    }
    setText(text);
    // Shown from its first position, as a value read from a file is read.
    setCursorPosition(0);
}

void DeclarationEdit::keyPressEvent(QKeyEvent* event) {
    if (isUnboundAltKey(event)) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DeclarationEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (isFieldExit(event->reason())) {
        emit focusLeft();
    }
}

ReasonMemo::ReasonMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, &ReasonMemo::check);
}

QString ReasonMemo::caseText() const {
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void ReasonMemo::showCaseText(const QString& text) {
    QString plain = text;
    // CR LF goes first; replacing lone CRs first would turn each CR LF into two line breaks.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (plain == toPlainText()) {
        return;
    }
    // setPlainText() emits textChanged at once, and check() must not judge a loaded text as a
    // user's edit.
    showing_ = true;
    setPlainText(plain);
    showing_ = false;
    accepted_ = plain;
    const Big5Measure m = measureBig5(plain, true);
    acceptedBytes_ = m.bytes;
    acceptedBad_ = m.bad;
    moveCursor(QTextCursor::End);
}

// Runs after every change of the document. An accepted edit becomes the new baseline and emits
// userEdited(); a refused one is replaced by the baseline and emits only refused().
void ReasonMemo::check() {
    if (showing_) {
        return;
    }
    const QString now = toPlainText();
    if (now == accepted_) {
        return;
    }
    const Big5Measure m = measureBig5(now, true);
    Refusal why = Refusal::None;
    if (m.bad > acceptedBad_) {
        why = Refusal::NotBig5;
    } else if (maxBytes_ > 0 && m.bytes > maxBytes_ && m.bytes > acceptedBytes_) {
        why = Refusal::TooLong;
    }
    if (why != Refusal::None) {
        // Put back what the box held before the refused edit, cursor and all.
        const int cursor = std::min(textCursor().position(), static_cast<int>(accepted_.size()));
        showing_ = true;
        setPlainText(accepted_);
        showing_ = false;
        QTextCursor c = textCursor();
        c.setPosition(std::min(cursor, static_cast<int>(accepted_.size())));
        setTextCursor(c);
        emit refused(why, why == Refusal::NotBig5 ? QString::fromStdString(m.firstBad) : QString::number(maxBytes_));
        return;
    }
    accepted_ = now;
    acceptedBytes_ = m.bytes;
    acceptedBad_ = m.bad;
    emit userEdited();
}

void ReasonMemo::insertFromMimeData(const QMimeData* source) {
    // Pastes are cut here, before insertion, because check() can only take back an edit as a
    // whole. A limit of 0 or less means none, and Qt's own paste serves.
    if (!source || !source->hasText() || maxBytes_ <= 0) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const Big5Measure whole = measureBig5(text, true);
    if (whole.bad > 0) {
        insertPlainText(text);  // refused whole by the check, with the character named
        return;
    }
    // The selection is replaced; selectedText() gives its line breaks as U+2029.
    QString selected = textCursor().selectedText();
    selected.replace(QChar(0x2029), QLatin1Char('\n'));
    // The selection's bytes come free. With a limit of 10, 8 bytes in the box and 4 of them
    // selected, the paste has 6 bytes of room.
    const int held = measureBig5(toPlainText(), true).bytes - measureBig5(selected, true).bytes;
    int room = maxBytes_ - held;
    if (whole.bytes <= room) {
        insertPlainText(text);
        return;
    }
    qsizetype kept = 0;
    while (kept < text.size()) {
        const qsizetype n = (text.at(kept).isHighSurrogate() && kept + 1 < text.size()) ? 2 : 1;
        // A line break costs 2 bytes here, as in check(), so the part kept passes that check.
        const int bytes = measureBig5(text.mid(kept, n), true).bytes;
        if (bytes > room) {
            break;
        }
        room -= bytes;
        kept += n;
    }
    // When nothing fits, the insertion is skipped so that the selection is not deleted for an
    // empty paste.
    if (kept > 0) {
        insertPlainText(text.left(kept));
    }
    emit refused(Refusal::Cut, QString::number(maxBytes_));
}

void ReasonMemo::keyPressEvent(QKeyEvent* event) {
    if (isUnboundAltKey(event)) {
        event->ignore();
        return;
    }
    // Tab types a tab character here; Ctrl+Tab and Ctrl+Shift+Tab leave the box.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier)) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        if (QWidget* next = back ? previousInFocusChain() : nextInFocusChain()) {
            QWidget* w = next;
            // The focus chain is a ring, so the walk ends at this box if no other widget can take
            // the focus; the key is then swallowed without effect.
            while (w != this && (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled())) {
                w = back ? w->previousInFocusChain() : w->nextInFocusChain();
            }
            if (w != this) {
                w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            }
        }
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ReasonMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (isFieldExit(event->reason())) {
        emit focusLeft();
    }
}

}  // namespace kva::ui

// WM_SETAP on Windows: the registered window message, received through a
// native event filter on the application, whatever window of the program it
// is sent to. This body replaces the local socket of framework/ui/set_ap_channel.cpp;
// the header, the signal and the values are the same.

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include "framework/ui/set_ap_channel.h"
#include "framework/window_messages.h"

namespace kva::framework::ui {

namespace {

// Hands every WM_SETAP to the channel; other messages go on as usual.
class SetApFilter : public QObject, public QAbstractNativeEventFilter {
public:
    explicit SetApFilter(SetApChannel* channel) : QObject(channel), channel_(channel) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~SetApFilter() override {
        if (QCoreApplication::instance()) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        }
    }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override {
        if (eventType != "windows_generic_MSG") {
            return false;
        }
        const std::optional<long> value = setApRequest(message);
        if (!value) {
            return false;
        }
        if (result) {
            *result = 0;
        }
        emit channel_->requested(*value);
        return true;
    }

private:
    SetApChannel* channel_;
};

}  // namespace

QString setApFolder() {
    return QString();  // no folder: the message comes through the window system
}

bool prepareSetApFolder(const QString&, QString*) {
    return true;
}

SetApChannel::SetApChannel(QObject* parent) : QObject(parent) {}

SetApChannel::~SetApChannel() = default;  // the filter is a child and goes with the channel

bool SetApChannel::listen(const QString&, QString* error) {
    // listener_ (the socket elsewhere) marks here that the filter is installed.
    if (listener_ >= 0) {
        if (error) {
            *error = QStringLiteral("already listening");
        }
        return false;
    }
    if (registerWindowMessages() == 0) {
        if (error) {
            *error = QStringLiteral("WM_SETAP cannot be registered");
        }
        return false;
    }
    new SetApFilter(this);
    listener_ = 0;
    return true;
}

QString SetApChannel::socketPath() const {
    return QString();
}

// Peers, deadlines and descriptors belong to the socket of other systems.
void SetApChannel::accept() {}
void SetApChannel::read(int) {}
void SetApChannel::drop(int) {}
void SetApChannel::updateListening() {}

bool sendSetAp(const QString&, long value, int) {
    return postSetApToOwnWindows(value) > 0;
}

}  // namespace kva::framework::ui

#include "ClipboardOwner.h"

#include "SecretClipboard.h"
#include "WipeString.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

void WipeText(QString& text)
{
    if (!text.isEmpty() && text.isDetached())
        WipeBytes(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text = QString();
}

namespace {

// The clipboard's offer of a password: the text is its own buffer, served as
// it is and wiped when the clipboard lets the offer go.
class TSecretMimeData : public QMimeData {
public:
    // A text held nowhere else is taken over; any other is copied, so that
    // the offer's buffer is its own to wipe.
    explicit TSecretMimeData(QString text) : FText(std::move(text)) { FText.detach(); }
    ~TSecretMimeData() override { WipeText(FText); }

    bool hasFormat(const QString& mimeType) const override
    {
        return mimeType == PlainText || QMimeData::hasFormat(mimeType);
    }
    QStringList formats() const override { return QStringList{PlainText} + QMimeData::formats(); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (mimeType == PlainText)
            return FText;
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    inline static const QString PlainText = QStringLiteral("text/plain");
    QString FText;
};

} // namespace

void TTimerClock::Start(std::chrono::seconds delay, std::function<void()> expired)
{
    Stop();
    FTimer.setSingleShot(true);
    FConnection = QObject::connect(&FTimer, &QTimer::timeout, std::move(expired));
    FTimer.start(delay);
}

void TTimerClock::Stop()
{
    FTimer.stop();
    QObject::disconnect(FConnection);
}

TClipboardOwner::TClipboardOwner(QObject* parent) : QObject(parent), FClock(std::make_unique<TTimerClock>())
{
    // Whatever replaces our offer, from this program or another, ends our
    // claim on the clipboard.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (FData && !HoldsOwnPassword()) {
            FData = nullptr;
            FClock->Stop();
        }
    });
}

TClipboardOwner::~TClipboardOwner() = default;

void TClipboardOwner::SetClock(std::unique_ptr<TClipboardClock> clock)
{
    FClock->Stop();
    FClock = std::move(clock);
}

void TClipboardOwner::Copy(QString password, std::chrono::seconds clearAfter)
{
    auto data = std::make_unique<TSecretMimeData>(std::move(password));
    // Clipboard histories and monitors keep no copy of data so marked.
    for (const TClipboardMark& mark : SecretClipboardMarks()) {
        data->setData(QString::fromStdString(ClipboardMarkMimeType(mark)),
                      QByteArray(mark.data.data(), static_cast<qsizetype>(mark.data.size())));
    }
    // Known before the clipboard announces the change, so the announcement
    // does not count as somebody else's copy.
    FData = data.get();
    QGuiApplication::clipboard()->setMimeData(data.release());

    if (clearAfter.count() > 0)
        FClock->Start(clearAfter, [this] { ClearOwnPassword(); });
    else
        FClock->Stop();
}

bool TClipboardOwner::HoldsOwnPassword() const
{
    return FData && QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard) == FData;
}

void TClipboardOwner::ClearOwnPassword()
{
    FClock->Stop();
    if (HoldsOwnPassword())
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    FData = nullptr;
}

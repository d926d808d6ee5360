// A stand-in for the desktop's notification service on a private session bus:
// it takes the name org.freedesktop.Notifications, writes each notification
// it is sent to the file given as a line "SUMMARY|BODY", and creates the file
// empty once it has the name, so that a test knows when to go on.
//   FakeNotifications LOG_FILE

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

class TNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit TNotifications(QString log) : FLog(std::move(log)) {}

public slots:
    uint Notify(const QString& /*appName*/, uint /*replacesId*/, const QString& /*appIcon*/, const QString& summary,
                const QString& body, const QStringList& /*actions*/, const QVariantMap& /*hints*/, int /*timeout*/)
    {
        QFile file(FLog);
        if (file.open(QIODevice::Append))
            file.write((summary + QLatin1Char('|') + body + QLatin1Char('\n')).toUtf8());
        return ++FNext;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    void CloseNotification(uint /*id*/) {}
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("FakeNotifications");
    }

private:
    QString FLog;
    uint FNext = 0;
};

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: FakeNotifications LOG_FILE\n");
        return 2;
    }
    TNotifications service(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "FakeNotifications: cannot take the service's name on the session bus\n");
        return 1;
    }
    QFile ready(QString::fromLocal8Bit(argv[1]));
    ready.open(QIODevice::WriteOnly);
    ready.close();
    return QCoreApplication::exec();
}

#include "FakeNotifications.moc"

#pragma once

#include "ModalHelper.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// A test of whole windows: each runs in a fresh current directory, where the
// main window finds and writes its settings file, and ends with no modal
// answer left waiting.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDirectory.isValid());
        FPrevious = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(FDirectory.path()));
    }
    void TearDown() override
    {
        ExpectNoPendingModalAnswers();
        QDir::setCurrent(FPrevious);
    }

    QString DirectoryPath() const { return FDirectory.path(); }
    QString FilePath(const QString& name) const { return FDirectory.filePath(name); }

    // The settings file the window reads and writes in that directory.
    void WriteIni(const char* text)
    {
        QFile file(FilePath(QStringLiteral("Korimbo.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString ReadIni() const
    {
        QFile file(FilePath(QStringLiteral("Korimbo.ini")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll());
    }

private:
    QTemporaryDir FDirectory;
    QString FPrevious;
};

// Stands in for the desktop's browser (QDesktopServices::setUrlHandler with
// the slot "open"): records every address handed over.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

// The child of `parent` with that object name, as the forms name their
// controls; one that is missing fails the test, which then gets null.
template <typename T> T* NamedControl(const QObject& parent, const char* name)
{
    T* control = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

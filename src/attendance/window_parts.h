#pragma once
// What the attendance windows share when they build their controls.
#include <QString>

namespace attendance {

// The control, named as the window's code and tests call it.
template <typename W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

}  // namespace attendance

#pragma once
// A window's control named as the window's code and its tests call it, at the
// place where the window makes it.
#include <QString>

namespace ui {

template <typename W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

}  // namespace ui

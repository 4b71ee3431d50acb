#pragma once
// The report windows name each control as the window's code calls it.
#include <QString>

namespace reports {

template <typename W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

}  // namespace reports

/*
 * Holds back a window's Save with a message box while its values count as not read, and lets it
 * pass silently once they are marked read.
 */
#include "platform/ui/values_read.h"

#include "platform/ui/messages.h"

namespace ui {

QString valuesNotReadText()
{
    return QStringLiteral(
        "The values of this window could not be read from the database when it was opened, so nothing has been "
        "saved: saving would have replaced the stored values with empty ones. Close the window and open it again.");
}

bool ValuesRead::maySave() const
{
    if (read_)
        return true;
    msgBox(valuesNotReadText(), Buttons::Ok, Icon::Exclamation);
    return false;
}

}  // namespace ui

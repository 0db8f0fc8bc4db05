#include "core/widgets/input_widget/code_input_rule.h"

CodeInputRule::Action CodeInputRule::onChanged(const QString &text, bool hasNext, bool hasPrevious)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() == 1)
        return hasNext ? FocusNext : DropFocus;
    if (trimmed.isEmpty())
        return hasPrevious ? FocusPrevious : Nothing;
    // Two or more characters: a code pasted whole is exactly four as typed.
    return text.size() == 4 ? Pasted : Nothing;
}

#pragma once
// Text that goes into a request address. Every value that did not come from
// this program (a typed search, an id from a reply or a command line) is
// percent-encoded in UTF-8, so that it stays one value: a "&", "?", "/" or
// "#" in it cannot add a parameter or change the path. Letters, digits and
// "-._~" stay as they are, so ordinary ids look the same on the wire.
#include <QString>
#include <QUrl>

namespace urlparts {

// One path segment or one query value (a space becomes %20).
inline QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace urlparts

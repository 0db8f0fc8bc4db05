#pragma once
#include <QObject>

// The pages the desktop side menu can highlight; `blank` is the sign-out
// entry, which is never highlighted.
namespace PageNameEnumNs {
Q_NAMESPACE
enum class PageNameEnum { main, search, profile, watching, favorites, downloads, settings, blank };
Q_ENUM_NS(PageNameEnum)
} // namespace PageNameEnumNs

using PageNameEnum = PageNameEnumNs::PageNameEnum;

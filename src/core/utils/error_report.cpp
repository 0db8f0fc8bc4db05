#include "core/utils/error_report.h"

#include "core/json/json.h"
#include "core/network/errors.h"
#include "core/utils/crash_reporter.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcErrorReport, "orlavo.errors")

void reportError(std::exception_ptr error, const QString &where)
{
    QString kind = QStringLiteral("error");
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutError &e) {
        kind = QStringLiteral("time-out");
        text = QString::fromUtf8(e.what());
    } catch (const FormatError &e) {
        kind = QStringLiteral("malformed reply");
        text = QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("unknown");
    }
    qCWarning(lcErrorReport).noquote() << where << kind << text;
    CrashReporter::instance().reportException(error, where);
}

#include "ui_qml_loader.h"

#include "qml_probe.h"
#include "test_paths.h"

#include <QDir>

// The type registrations of Orlavo.Core, generated into the core library.
void qml_register_types_Orlavo_Core();

UiQmlLoader::UiQmlLoader()
{
    static const bool registered = [] {
        qml_register_types_Orlavo_Core();
        return true;
    }();
    Q_UNUSED(registered);
    m_engine = std::make_unique<QQmlEngine>();
    m_window = std::make_unique<QQuickWindow>();
}

UiQmlLoader::~UiQmlLoader()
{
    delete m_item;
    qmlprobe::renderOnceMore(m_window.get());
    m_window.reset();
    m_engine.reset();
}

QQuickItem *UiQmlLoader::load(const QString &file, const QVariantMap &properties, const QSize &size)
{
    const QString path = QDir(QString::fromLatin1(kTestDataDir)).absoluteFilePath(QStringLiteral("../../app/qml/") + file);
    QQmlComponent component(m_engine.get(), QUrl::fromLocalFile(QDir::cleanPath(path)));
    QObject *object = component.createWithInitialProperties(properties);
    m_item = qobject_cast<QQuickItem *>(object);
    if (!m_item) {
        m_error = component.errorString();
        delete object;
        return nullptr;
    }
    m_window->resize(size);
    m_item->setParentItem(m_window->contentItem());
    m_item->setSize(size);
    m_window->show();
    return m_item;
}

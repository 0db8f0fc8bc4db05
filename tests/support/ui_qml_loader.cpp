#include "ui_qml_loader.h"

#include "qml_probe.h"

// The type registrations of Orlavo.Core and Orlavo, generated into the core
// and views libraries.
void qml_register_types_Orlavo_Core();
void qml_register_types_Orlavo();

UiQmlLoader::UiQmlLoader()
{
    static const bool registered = [] {
        qml_register_types_Orlavo_Core();
        qml_register_types_Orlavo();
        return true;
    }();
    Q_UNUSED(registered);
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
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
    QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Orlavo/") + file));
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

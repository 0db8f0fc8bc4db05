#pragma once
// The filter screen (desktop and mobile): edits the kind and the filters of
// a copy of the results screen's parameter; confirming hands the copy back,
// the close icon hands back nothing. The choices come from the init record
// held at start and six fixed rating entries.
#include "features/main/data/model/init_model.h"
#include "features/main/data/params/search_param.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class SearchFilterPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool mobile READ isMobile WRITE setMobile NOTIFY mobileChanged)
    // "movies" or "tvshows"; "" when no kind is chosen.
    Q_PROPERTY(QString kind READ kind NOTIFY paramChanged)
    Q_PROPERTY(bool dubbed READ dubbed NOTIFY paramChanged)
    Q_PROPERTY(bool subtitle READ subtitle NOTIFY paramChanged)
    // Each a map {key, text, removable}, for the summary panel.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY paramChanged)
    // Grows at every change of the parameter or the choice lists: the
    // drop-downs read choices() and chosenIndex() again.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    // The drop-downs, by the key their views pass.
    enum class Field { Genre, Order, ImdbRate, UsersRate, Country, Language };

    struct Backend {
        // The init record held by the shared state; null when none is held.
        std::function<std::optional<InitModel>()> initModel;
        std::function<void(const QVariant &result)> back;
    };
    static Backend defaultBackend();

    explicit SearchFilterPageState(QObject *parent = nullptr);
    SearchFilterPageState(Backend backend, QObject *parent = nullptr);

    bool isMobile() const { return m_mobile; }
    void setMobile(bool mobile);
    QString kind() const;
    bool dubbed() const { return m_param.dubbed.value_or(false); }
    bool subtitle() const { return m_param.subtitle.value_or(false); }
    QVariantList chips() const;
    int revision() const { return m_revision; }
    const SearchParam &param() const { return m_param; }

    // After the first frame, with the route's parameter.
    Q_INVOKABLE void open(const QVariant &argument);

    // The choices of drop-down `field` ("genre", "order", "imdbRate",
    // "usersRate", "country", "language"): texts, "هیچکدام" first.
    Q_INVOKABLE QStringList choices(const QString &field) const;
    // The chosen position in choices(), or -1 for the hint.
    Q_INVOKABLE int chosenIndex(const QString &field) const;
    // Picking position `index` of choices(); the first sets the field to null.
    Q_INVOKABLE void pick(const QString &field, int index);

    Q_INVOKABLE void setKind(const QString &kind);
    // The check boxes write what they show; their labels flip the value.
    Q_INVOKABLE void setDubbed(bool value);
    Q_INVOKABLE void setSubtitle(bool value);
    Q_INVOKABLE void tapDubbedLabel();
    Q_INVOKABLE void tapSubtitleLabel();
    // A chip of the summary panel: clears its field, nothing is requested.
    Q_INVOKABLE void removeChip(const QString &key);

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void close();

    static QList<BaseInitModel> ratingEntries();

signals:
    void mobileChanged();
    void paramChanged();
    void choicesChanged();
    void revisionChanged();

private:
    static std::optional<Field> fieldOf(const QString &key);
    std::optional<BaseInitModel> &slot(Field field);
    const std::optional<BaseInitModel> &slot(Field field) const;
    QList<BaseInitModel> &entries(Field field);
    const QList<BaseInitModel> &entries(Field field) const;
    // Points the received entry at its choice; see open().
    void takeOver(Field field, bool listHeld);

    Backend m_backend;
    bool m_mobile = false;
    bool m_opened = false;
    int m_revision = 0;
    SearchParam m_param;
    QList<BaseInitModel> m_genres;
    QList<BaseInitModel> m_orders;
    QList<BaseInitModel> m_countries;
    QList<BaseInitModel> m_languages;
    QList<BaseInitModel> m_imdbRates;
    QList<BaseInitModel> m_usersRates;
};

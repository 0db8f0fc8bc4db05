#pragma once
// The rows of the lists a details page shows, typed for QML: the entries of
// the genre chips and the information boxes, and the people of the cast row.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A genre, a country or a language; every entry but the last is followed by
// " - " in an information box.
struct DetailsEntry {
    Q_GADGET
    QML_VALUE_TYPE(detailsEntry)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool isLast MEMBER isLast)
public:
    QString title;
    bool isLast = false;
    friend bool operator==(const DetailsEntry &, const DetailsEntry &) = default;
};

// One person of the cast: the name, the part and the picture's address.
struct CastMember {
    Q_GADGET
    QML_VALUE_TYPE(castMember)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString imageUrl MEMBER imageUrl)
public:
    QString name;
    QString status;
    QString imageUrl;
    friend bool operator==(const CastMember &, const CastMember &) = default;
};

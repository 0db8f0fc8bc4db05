pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// A card of the desktop results grid: the poster beside the name, ratings,
// genres and countries, the storyline across the bottom. One tap target.
Rectangle {
    id: card

    required property string name
    required property string storyline
    required property string poster
    required property var orlavoRate
    required property var metaScore
    required property var imdbRate
    required property string genres
    required property string countries

    signal tapped

    radius: 12
    color: AppColors.greyCard1D
    // A narrow window leaves the cell too short for every line: nothing
    // runs over the next card.
    clip: true

    NetworkImage {
        id: picture
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: 12
        height: parent.height - story.height - 36
        width: height * 10 / 17
        url: card.poster
        radius: 8
    }

    Column {
        anchors.top: picture.top
        anchors.left: picture.right
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10
        Text {
            objectName: "cardName"
            width: parent.width
            text: card.name
            font: AppStyles.bold16Style
            color: AppColors.white
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        SearchRatingRow {
            width: parent.width
            orlavoRate: card.orlavoRate
            metaScore: card.metaScore
            imdbRate: card.imdbRate
        }
        Text {
            objectName: "cardGenres"
            width: parent.width
            text: "ژانر: " + card.genres
            font: AppStyles.regular14Style
            color: AppColors.greyTextB5
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
        }
        Text {
            objectName: "cardCountries"
            width: parent.width
            text: "محصول کشور: " + card.countries
            font: AppStyles.regular14Style
            color: AppColors.greyTextB5
            horizontalAlignment: Text.AlignLeft
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }

    Text {
        id: story
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        text: card.storyline
        font: AppStyles.regular12Style
        color: AppColors.greyTextB5
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    ClickArea {
        accessibleName: card.name
        onActivated: card.tapped()
    }
}

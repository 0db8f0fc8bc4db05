pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The rating row of the search results: the service's rating out of 10, the
// Metacritic score out of 100, the IMDb rating out of 10; each group only
// when its value is known. The groups spread over the row's width, the
// first at its start.
Row {
    id: ratings

    property var orlavoRate
    property var metaScore
    property var imdbRate

    // What the shown groups take, without the gaps between them.
    readonly property real groupsWidth: (orlavoGroup.visible ? orlavoGroup.implicitWidth : 0)
        + (metaGroup.visible ? metaGroup.implicitWidth : 0) + (imdbGroup.visible ? imdbGroup.implicitWidth : 0)
    readonly property int shownGroups: (orlavoGroup.visible ? 1 : 0) + (metaGroup.visible ? 1 : 0) + (imdbGroup.visible ? 1 : 0)

    objectName: "searchRatingsLine"
    spacing: shownGroups > 1 ? Math.max(12, (width - groupsWidth) / (shownGroups - 1)) : 0

    component Group: Row {
        id: group
        property string maximum
        property var value
        property color valueColor
        property string iconPath
        spacing: 4
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: group.maximum
            font: AppStyles.regular12Style
            color: AppColors.greyTextB5
        }
        Text {
            objectName: "ratingValue"
            anchors.verticalCenter: parent.verticalCenter
            text: group.value === undefined || group.value === null ? "0" : String(group.value)
            font: AppStyles.bold14Style
            color: group.valueColor
        }
        AssetImage {
            anchors.verticalCenter: parent.verticalCenter
            path: group.iconPath
            width: 16
            height: 16
            sourceSize.width: 32
        }
    }

    Group {
        id: orlavoGroup
        objectName: "orlavoRating"
        visible: ratings.orlavoRate !== undefined && ratings.orlavoRate !== null
        maximum: "10/"
        value: ratings.orlavoRate
        valueColor: AppColors.blueE9
        iconPath: "assets/image/svg/logo.svg"
    }
    Group {
        id: metaGroup
        objectName: "metaRating"
        visible: ratings.metaScore !== undefined && ratings.metaScore !== null
        maximum: "100/"
        value: ratings.metaScore
        valueColor: AppColors.green42
        iconPath: "assets/image/png/metacritic.png"
    }
    Group {
        id: imdbGroup
        objectName: "imdbRating"
        visible: ratings.imdbRate !== undefined && ratings.imdbRate !== null
        maximum: "10/"
        value: ratings.imdbRate
        valueColor: AppColors.yellow34
        iconPath: "assets/image/svg/star.svg"
    }
}

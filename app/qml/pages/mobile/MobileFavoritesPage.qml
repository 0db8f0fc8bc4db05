pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// The viewer's favourites on a phone: rows of poster, name, year and two
// ratings with a delete control, paged as the end comes near.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    FavoritePageState {
        id: favorites
        mobile: true
    }

    MobileProfileAppBar {
        id: appBar
        objectName: "favoritesAppBar"
        width: parent.width
        title: "علاقه مندی ها"
    }

    LoadingIndicator {
        objectName: "favoritesLoading"
        anchors.centerIn: list
        visible: favorites.showsSpinner
    }

    ListView {
        id: list
        objectName: "favoritesList"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !favorites.showsSpinner
        clip: true
        spacing: 12
        leftMargin: 16
        rightMargin: 16
        bottomMargin: 16
        boundsBehavior: Flickable.StopAtBounds
        model: favorites.titles
        ScrollBar.vertical: ScrollBar {}

        onContentYChanged: favorites.onScrolled(contentY - originY, contentHeight, height)
        onContentHeightChanged: favorites.onScrolled(contentY - originY, contentHeight, height)
        onHeightChanged: favorites.onScrolled(contentY - originY, contentHeight, height)

        delegate: FocusScope {
            id: row

            required property int index
            required property string name
            required property string year
            required property string poster
            required property string imdbRateText
            required property string orlavoRateText

            width: ListView.view.width - 32
            height: 132
            activeFocusOnTab: true
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Delete) {
                    favorites.requestDelete(row.index);
                    event.accepted = true;
                } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    favorites.openTitle(row.index);
                    event.accepted = true;
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: AppColors.greyCard1D
                border.width: row.activeFocus ? 2 : 0
                border.color: AppColors.blueC8
            }
            MouseArea {
                anchors.fill: parent
                onClicked: favorites.openTitle(row.index)
            }

            Row {
                anchors.fill: parent
                anchors.margins: 8
                spacing: 12

                NetworkImage {
                    width: 87
                    height: parent.height
                    url: row.poster
                    radius: 8
                }

                Column {
                    width: parent.width - 87 - 44 - 2 * parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    Text {
                        objectName: "favoriteName"
                        width: parent.width
                        text: row.name
                        font: AppStyles.bold14Style
                        color: AppColors.white
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideLeft
                    }
                    Text {
                        width: parent.width
                        text: row.year
                        font: AppStyles.regular12Style
                        color: AppColors.greyTextB5
                        horizontalAlignment: Text.AlignLeft
                    }
                    // From the line start: the right, mirrored.
                    Row {
                        anchors.left: parent.left
                        spacing: 16
                        RatingGroup {
                            value: row.imdbRateText
                            valueColor: AppColors.orange1C
                            iconPath: "assets/image/png/metacritic.png"
                            layoutDirection: Qt.RightToLeft
                        }
                        RatingGroup {
                            value: row.orlavoRateText
                            valueColor: AppColors.blueC8
                            iconPath: "assets/image/svg/logo.svg"
                            layoutDirection: Qt.RightToLeft
                        }
                    }
                }

                Item {
                    objectName: "favoriteDelete"
                    width: 44
                    height: parent.height

                    SvgIcon {
                        anchors.centerIn: parent
                        path: "assets/image/svg/trash.svg"
                        iconWidth: 24
                        color: AppColors.red40
                    }
                    ClickArea {
                        accessibleName: "حذف " + row.name
                        onActivated: favorites.requestDelete(row.index)
                    }
                }
            }
        }
    }

    // Over the list: in its middle while it is empty, else at its foot,
    // where the page that failed would have come.
    FailureNotice {
        x: list.x + 16
        y: list.y + (favorites.titles.count === 0 ? (list.height - height) / 2 : list.height - height - 24)
        width: list.width - 32
        failure: favorites.failure
        onRetryRequested: favorites.retry()
    }

    Component.onCompleted: favorites.start()
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// The details of one title, right to left inside the desktop chrome: the
// back bar, then one scroll of pictures, title row, storyline with genres,
// information and the rating box, seasons, cast and comments. The page state
// decides everything; this lays it out and forwards taps.
Rectangle {
    id: page

    property string routePath
    property var extra

    readonly property real contentWidth: Math.max(0, scroll.width - 48)
    // The two picture parts: poster 2, backdrop 7.
    readonly property real partsGap: 16
    readonly property real posterWidth: (contentWidth - partsGap) * 2 / 9

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    MovieDetailsPageState {
        id: detailsState
    }

    MobileProfileAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: implicitHeight
        title: ""
    }

    // Nothing to show yet: only the indicator, inside the frame.
    LoadingIndicator {
        objectName: "pageLoading"
        anchors.centerIn: parent
        visible: detailsState.isLoading && !detailsState.hasContent
    }

    Flickable {
        id: scroll
        objectName: "detailsScroll"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !(detailsState.isLoading && !detailsState.hasContent)
        contentWidth: width
        contentHeight: column.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        // Every change goes to the state: it tells the viewer's scrolling
        // from a layout change.
        onContentYChanged: detailsState.onScrolled(contentY, contentHeight, height)
        onContentHeightChanged: detailsState.onScrolled(contentY, contentHeight, height)
        onHeightChanged: detailsState.onScrolled(contentY, contentHeight, height)

        Column {
            id: column
            x: 24
            width: page.contentWidth
            spacing: 28

            // The title could not be loaded: say so above the empty frame,
            // with a way to ask again.
            Rectangle {
                objectName: "loadFailedNotice"
                width: parent.width
                height: 64
                visible: detailsState.loadFailed
                radius: Common.borderRadius()
                color: AppColors.greyCard28
                border.width: 1
                border.color: AppColors.red40

                Text {
                    objectName: "loadFailedText"
                    anchors.left: parent.left // the start: the right, mirrored
                    anchors.leftMargin: 20
                    anchors.right: retryButton.left
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: detailsState.failure == LoadFailure.Unreadable ? "پاسخ سرور قابل خواندن نبود." : "اطلاعات این عنوان دریافت نشد."
                    font: AppStyles.medium14Style
                    color: AppColors.white
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                }
                CommonButton {
                    id: retryButton
                    objectName: "retryButton"
                    anchors.right: parent.right // the end: the left, mirrored
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 140
                    height: 42
                    title: "تلاش دوباره"
                    onPressed: detailsState.retry()
                }
            }

            // 1. Pictures: a 3.2 band, poster then backdrop.
            Row {
                width: parent.width
                height: width / 3.2
                spacing: page.partsGap
                NetworkImage {
                    objectName: "poster"
                    width: page.posterWidth
                    height: parent.height
                    radius: 14
                    url: detailsState.posterUrl
                }
                NetworkImage {
                    objectName: "backdrop"
                    width: parent.width - page.posterWidth - page.partsGap
                    height: parent.height
                    radius: 14
                    url: detailsState.backdropUrl
                }
            }

            // 2. Title row.
            Item {
                width: parent.width
                height: 64

                Row {
                    id: controls
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10

                // Opened from the continue-watching row: resume comes first.
                Rectangle {
                    id: resumeControl
                    objectName: "resumeControl"
                    width: Math.max(page.posterWidth, resumeButton.implicitWidth)
                    height: 52
                    radius: Common.borderRadius()
                    visible: detailsState.canResume
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: AppColors.blueE9 }
                        GradientStop { position: 1; color: AppColors.blue93 }
                    }
                    CommonButton {
                        id: resumeButton
                        objectName: "resumeButton"
                        anchors.fill: parent
                        bgColor: "transparent"
                        iconPath: "assets/image/svg/play.svg"
                        icWidth: 22
                        title: "ادامه پخش"
                        onPressed: detailsState.resume()
                    }
                }

                Rectangle {
                    id: playControl
                    objectName: "playControl"
                    // Wider than the poster when the poster is too narrow
                    // for the icon and the text.
                    width: Math.max(page.posterWidth, playButton.implicitWidth)
                    height: 52
                    radius: Common.borderRadius()
                    visible: detailsState.isMovie
                    // Nothing to play until the title is loaded.
                    enabled: detailsState.canPlay
                    opacity: enabled ? 1 : 0.4
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: AppColors.blueE9 }
                        GradientStop { position: 1; color: AppColors.blue93 }
                    }
                    CommonButton {
                        id: playButton
                        anchors.fill: parent
                        bgColor: "transparent"
                        iconPath: "assets/image/svg/play.svg"
                        icWidth: 22
                        title: "پخش آنلاین"
                        onPressed: detailsState.play()
                    }
                }
                }

                Column {
                    anchors.left: parent.left
                    anchors.leftMargin: Math.max(page.posterWidth, controls.width) + page.partsGap
                    anchors.right: buttons.left
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        objectName: "titleName"
                        width: parent.width
                        text: detailsState.name
                        font: AppStyles.bold20Style
                        color: AppColors.white
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignRight // the end: the left, mirrored
                    }
                    Text {
                        width: parent.width
                        text: detailsState.year
                        font: AppStyles.regular14Style
                        color: AppColors.greyTextB5
                        horizontalAlignment: Text.AlignRight // the end: the left, mirrored
                    }
                }

                Row {
                    id: buttons
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    CommonButton {
                        objectName: "followButton"
                        accessibleName: "اطلاع رسانی"
                        Accessible.checkable: true
                        Accessible.checked: detailsState.notification
                        width: 50
                        height: 50
                        iconPath: "assets/image/svg/notice.svg"
                        icWidth: 24
                        bgColor: detailsState.notification ? AppColors.blueC8 : AppColors.greyCard28
                        onPressed: detailsState.toggleFollow()
                    }
                    CommonButton {
                        objectName: "watchListButton"
                        accessibleName: "لیست تماشا"
                        Accessible.checkable: true
                        Accessible.checked: detailsState.downloadLater
                        width: 50
                        height: 50
                        iconPath: "assets/image/svg/watchlist.svg"
                        icWidth: 24
                        bgColor: detailsState.downloadLater ? AppColors.green42 : AppColors.greyCard28
                        onPressed: detailsState.toggleWatchList()
                    }
                    CommonButton {
                        objectName: "favoriteButton"
                        accessibleName: "علاقهمندی"
                        Accessible.checkable: true
                        Accessible.checked: detailsState.like
                        width: 50
                        height: 50
                        iconPath: detailsState.like ? "assets/image/svg/favorite.svg" : "assets/image/svg/heart.svg"
                        iconColor: detailsState.like ? AppColors.red40 : AppColors.white
                        icWidth: 24
                        bgColor: AppColors.greyCard28
                        onPressed: detailsState.toggleFavorite()
                    }
                }
            }

            // 3. Storyline, genres and information beside the rating box.
            Item {
                width: parent.width
                height: Math.max(textColumn.implicitHeight, ratingBox.implicitHeight)

                Column {
                    id: textColumn
                    anchors.left: parent.left
                    anchors.right: ratingBox.left
                    anchors.rightMargin: 32
                    spacing: 24

                    Text {
                        objectName: "storyline"
                        width: parent.width
                        text: detailsState.storyline
                        font: AppStyles.regular16Style
                        color: AppColors.greyTextB5
                        wrapMode: Text.Wrap
                        lineHeight: 1.4
                        horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                    }

                    DetailsGenreChips {
                        width: parent.width
                        details: detailsState
                    }

                    Column {
                        width: parent.width
                        spacing: 12
                        Text {
                            anchors.left: parent.left // the start: the right, mirrored
                            text: "اطلاعات " + detailsState.kindWord
                            font: AppStyles.bold16Style
                            color: AppColors.white
                        }
                        Flow {
                            width: parent.width
                            spacing: 12
                            DetailsInfoBox {
                                objectName: "durationBox"
                                width: page.Window.width * 0.2
                                visible: detailsState.durationText !== ""
                                iconPath: "assets/image/svg/clock.svg"
                                entries: [{ title: detailsState.durationText, isLast: true }]
                            }
                            DetailsInfoBox {
                                objectName: "countryBox"
                                width: page.Window.width * 0.2
                                visible: detailsState.countries.length > 0
                                iconPath: "assets/image/svg/country.svg"
                                entries: detailsState.countries
                                tappable: true
                                onEntryTapped: index => detailsState.openCountry(index)
                            }
                            DetailsInfoBox {
                                objectName: "languageBox"
                                width: page.Window.width * 0.2
                                visible: detailsState.languages.length > 0
                                iconPath: "assets/image/svg/music-note.svg"
                                entries: detailsState.languages
                                tappable: true
                                onEntryTapped: index => detailsState.openLanguage(index)
                            }
                        }
                    }
                }

                DesktopRatingBox {
                    id: ratingBox
                    anchors.right: parent.right
                    width: 300
                    height: implicitHeight
                    details: detailsState
                }
            }

            // 4. Seasons, when the title has stream data.
            Loader {
                id: seasonsLoader
                objectName: "seasonsSlot"
                anchors.left: parent.left // the start: the right, mirrored
                width: parent.width * 8 / 11
                active: detailsState.hasStreamData
                visible: active && status === Loader.Ready
                Component.onCompleted: seasonsLoader.setSource("DesktopSeasonsSection.qml", { picker: detailsState.seasons })
            }

            // 5. Cast.
            DetailsCastRow {
                width: parent.width
                cast: detailsState.cast
            }

            // 6. Comments, then the indicator while a page loads.
            DetailsCommentsSection {
                anchors.left: parent.left // the start: the right, mirrored
                width: parent.width * 8 / 11
                details: detailsState
            }
        }
    }

    // The popups and the sheets; loading starts after the first frame.
    DetailsOverlays {
        anchors.fill: parent
        details: detailsState
        extra: page.extra
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The details of one title on a phone, right to left: the app bar with the
// heart and the back arrow, then one scroll of the 2:3 poster, the ratings
// and the play control, and a sheet with the name, year, storyline, the
// three buttons, genres, seasons, information, awards, cast and comments.
// The page state decides everything; this lays it out and forwards taps.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    MovieDetailsPageState {
        id: detailsState
        mobile: true
    }

    // The app bar: the heart at the start, the back arrow at the end.
    Item {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 64
        z: 2

        Item {
            objectName: "favoriteButton"
            anchors.left: parent.left // the start: the right, mirrored
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            SvgIcon {
                anchors.centerIn: parent
                path: detailsState.like ? "assets/image/svg/favorite.svg" : "assets/image/svg/heart.svg"
                color: detailsState.like ? AppColors.red40 : AppColors.white
                iconWidth: 26
            }
            ClickArea {
                accessibleName: "علاقهمندی"
                onActivated: detailsState.toggleFavorite()
            }
        }
        Item {
            objectName: "appBarBack"
            anchors.right: parent.right // the end: the left, mirrored
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 48
            SvgIcon {
                anchors.centerIn: parent
                path: "assets/image/svg/arrow-left.svg"
                color: AppColors.white
                iconWidth: 24
            }
            ClickArea {
                accessibleName: "بازگشت"
                onActivated: Router.backRoute()
            }
        }
    }

    // Nothing to show yet: only the indicator.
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
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        onContentYChanged: detailsState.onScrolled(contentY, contentHeight, height)
        onContentHeightChanged: detailsState.onScrolled(contentY, contentHeight, height)
        onHeightChanged: detailsState.onScrolled(contentY, contentHeight, height)

        Column {
            id: column
            width: scroll.width
            spacing: 0

            // The title could not be loaded: say so, with a way to ask again.
            Rectangle {
                objectName: "loadFailedNotice"
                x: Common.padding().left
                width: parent.width - 48
                height: visible ? 64 : 0
                visible: detailsState.loadFailed
                radius: Common.borderRadius()
                color: AppColors.greyCard28
                border.width: 1
                border.color: AppColors.red40
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: retryButton.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: detailsState.failure == LoadFailure.Unreadable ? "پاسخ سرور قابل خواندن نبود." : "اطلاعات این عنوان دریافت نشد."
                    font: AppStyles.medium12Style
                    color: AppColors.white
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                CommonButton {
                    id: retryButton
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 110
                    height: 40
                    title: "تلاش دوباره"
                    onPressed: detailsState.retry()
                }
            }

            // 1. The 2:3 poster, the ratings and, for a movie, the play control.
            Column {
                x: Common.padding().left
                width: parent.width - 48
                spacing: 16
                bottomPadding: 24

                NetworkImage {
                    objectName: "poster"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width * 0.62, 260)
                    height: width * 3 / 2
                    radius: 14
                    url: detailsState.posterUrl
                }

                Row {
                    objectName: "ratingsRow"
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 16
                    RatingGroup {
                        visible: detailsState.hasOrlavoRate
                        value: detailsState.orlavoRateText
                        valueColor: AppColors.blueE9
                        iconPath: "assets/image/svg/logo.svg"
                    }
                    RatingGroup {
                        visible: detailsState.hasMetaScore
                        value: detailsState.metaScoreText
                        valueColor: AppColors.green42
                        iconPath: "assets/image/png/metacritic.png"
                    }
                    RatingGroup {
                        visible: detailsState.hasImdbRate
                        value: detailsState.imdbRateText
                        valueColor: AppColors.yellow34
                        iconPath: "assets/image/svg/star.svg"
                    }
                }

                // Opened from the continue-watching row: resume comes first.
                Rectangle {
                    objectName: "resumeControl"
                    width: parent.width
                    height: visible ? 52 : 0
                    radius: Common.borderRadius()
                    visible: detailsState.canResume
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: AppColors.blueE9 }
                        GradientStop { position: 1; color: AppColors.blue93 }
                    }
                    CommonButton {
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
                    objectName: "playControl"
                    width: parent.width
                    height: 52
                    radius: Common.borderRadius()
                    visible: detailsState.isMovie
                    enabled: detailsState.canPlay
                    opacity: enabled ? 1 : 0.4
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: AppColors.blueE9 }
                        GradientStop { position: 1; color: AppColors.blue93 }
                    }
                    CommonButton {
                        anchors.fill: parent
                        bgColor: "transparent"
                        iconPath: "assets/image/svg/play.svg"
                        icWidth: 22
                        title: "پخش آنلاین"
                        onPressed: detailsState.play()
                    }
                }
            }

            // 2. The sheet over the rest of the page.
            Rectangle {
                objectName: "detailsSheet"
                width: parent.width
                height: sheet.implicitHeight + 48
                color: AppColors.greyCard1D
                radius: 24
                // Only the top corners are rounded.
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: Math.min(parent.height, 24)
                    color: parent.color
                }

                Rectangle {
                    objectName: "grabHandle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 10
                    width: 48
                    height: 5
                    radius: 2.5
                    color: AppColors.grey6F
                }

                Column {
                    id: sheet
                    x: Common.padding().left
                    y: 32
                    width: parent.width - 48
                    spacing: 20

                    Column {
                        width: parent.width
                        spacing: 6
                        Text {
                            objectName: "titleName"
                            width: parent.width
                            text: detailsState.name
                            font: AppStyles.bold18Style
                            color: AppColors.white
                            wrapMode: Text.Wrap
                            // At the end of the line: the left.
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            width: parent.width
                            text: detailsState.year
                            font: AppStyles.regular14Style
                            color: AppColors.greyTextB5
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Text.AlignLeft
                        }
                    }

                    Text {
                        objectName: "storyline"
                        width: parent.width
                        text: detailsState.storyline
                        font: AppStyles.regular14Style
                        color: AppColors.greyTextB5
                        wrapMode: Text.Wrap
                        lineHeight: 1.4
                        horizontalAlignment: Text.AlignLeft // line start: the right, mirrored
                    }

                    // Follow and watch list (2 parts each), the rate button (5 parts).
                    Row {
                        id: buttonRow
                        width: parent.width
                        spacing: 8
                        readonly property real part: (width - 2 * spacing) / 9
                        CommonButton {
                            objectName: "followButton"
                            width: buttonRow.part * 2
                            height: 48
                            iconPath: "assets/image/svg/notice.svg"
                            icWidth: 22
                            accessibleName: "اطلاع رسانی"
                            bgColor: detailsState.notification ? AppColors.blueC8 : AppColors.greyCard28
                            onPressed: detailsState.toggleFollow()
                        }
                        CommonButton {
                            objectName: "watchListButton"
                            width: buttonRow.part * 2
                            height: 48
                            iconPath: "assets/image/svg/watchlist.svg"
                            icWidth: 22
                            accessibleName: "لیست تماشا"
                            bgColor: detailsState.downloadLater ? AppColors.green42 : AppColors.greyCard28
                            onPressed: detailsState.toggleWatchList()
                        }
                        CommonButton {
                            objectName: "rateButton"
                            width: buttonRow.part * 5
                            height: 48
                            iconPath: detailsState.isRated ? "assets/image/svg/rate-yellow.svg" : "assets/image/svg/rate-empty.svg"
                            icWidth: 20
                            title: detailsState.rateButtonText
                            bgColor: AppColors.greyCard28
                            onPressed: detailsState.requestRating()
                        }
                    }

                    DetailsGenreChips {
                        width: parent.width
                        details: detailsState
                        chipHeight: 38
                        chipPadding: 28
                    }

                    Loader {
                        id: seasonsLoader
                        objectName: "seasonsSlot"
                        width: parent.width
                        active: detailsState.hasStreamData
                        visible: active && status === Loader.Ready
                        height: visible ? implicitHeight : 0
                        Component.onCompleted: seasonsLoader.setSource("MobileSeasonsSection.qml", { picker: detailsState.seasons })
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
                                width: page.width * 0.4
                                visible: detailsState.durationText !== ""
                                color: AppColors.greyCard28
                                iconPath: "assets/image/svg/clock.svg"
                                entries: [{ title: detailsState.durationText, isLast: true }]
                            }
                            DetailsInfoBox {
                                objectName: "countryBox"
                                width: page.width * 0.4
                                visible: detailsState.countries.length > 0
                                color: AppColors.greyCard28
                                iconPath: "assets/image/svg/country.svg"
                                entries: detailsState.countries
                                tappable: true
                                onEntryTapped: index => detailsState.openCountry(index)
                            }
                            DetailsInfoBox {
                                objectName: "languageBox"
                                width: page.width * 0.4
                                visible: detailsState.languages.length > 0
                                color: AppColors.greyCard28
                                iconPath: "assets/image/svg/music-note.svg"
                                entries: detailsState.languages
                                tappable: true
                                onEntryTapped: index => detailsState.openLanguage(index)
                            }
                        }
                    }

                    // Awards, when the title has any.
                    Rectangle {
                        objectName: "awardsBox"
                        width: parent.width
                        visible: detailsState.awards !== ""
                        height: visible ? awardsText.implicitHeight + 24 : 0
                        radius: Common.borderRadius()
                        color: Qt.rgba(AppColors.yellow34.r, AppColors.yellow34.g, AppColors.yellow34.b, 0.1)
                        border.width: 1
                        border.color: AppColors.yellow34
                        SvgIcon {
                            id: oscar
                            anchors.left: parent.left
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            path: "assets/image/svg/oscar.svg"
                            iconWidth: 22
                        }
                        Text {
                            id: awardsText
                            anchors.left: oscar.right
                            anchors.leftMargin: 10
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: detailsState.awards
                            font: AppStyles.medium12Style
                            color: AppColors.yellow34
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }

                    // Cast: the heading and the row keep the sheet's 24-pixel margins.
                    DetailsCastRow {
                        width: parent.width
                        cast: detailsState.cast
                        rowHeight: 136
                        personWidth: 84
                        pictureSize: 72
                        gap: 14
                    }

                    // Comments, then the indicator while a page loads.
                    DetailsCommentsSection {
                        anchors.left: parent.left // the start: the right, mirrored
                        width: parent.width
                        details: detailsState
                    }
                }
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

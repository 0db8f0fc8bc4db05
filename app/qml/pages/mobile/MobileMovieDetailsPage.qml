pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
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

    function openSheet(sheet: var) {
        sheet.open();
    }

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
                        visible: detailsState.cardRatings.orlavoRate !== undefined && detailsState.cardRatings.orlavoRate !== null
                        value: visible ? detailsState.cardRatings.orlavoRate : ""
                        valueColor: AppColors.blueE9
                        iconPath: "assets/image/svg/logo.svg"
                    }
                    RatingGroup {
                        visible: detailsState.cardRatings.metaScore !== undefined && detailsState.cardRatings.metaScore !== null
                        value: visible ? detailsState.cardRatings.metaScore : ""
                        valueColor: AppColors.green42
                        iconPath: "assets/image/png/metacritic.png"
                    }
                    RatingGroup {
                        visible: detailsState.cardRatings.imdbRate !== undefined && detailsState.cardRatings.imdbRate !== null
                        value: visible ? detailsState.cardRatings.imdbRate : ""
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

                    Column {
                        width: parent.width
                        spacing: 12
                        Text {
                            anchors.left: parent.left // the start: the right, mirrored
                            text: "ژانر " + detailsState.kindWord
                            font: AppStyles.bold16Style
                            color: AppColors.white
                        }
                        ListView {
                            objectName: "genreChips"
                            width: parent.width
                            height: 38
                            orientation: ListView.Horizontal
                            layoutDirection: Qt.LeftToRight // mirrored by the page: right to left
                            spacing: 8
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            model: detailsState.genres
                            delegate: Rectangle {
                                id: chip
                                required property var modelData
                                required property int index
                                width: chipText.implicitWidth + 28
                                height: 38
                                radius: 19
                                color: AppColors.greyCard28
                                border.width: 1
                                border.color: AppColors.greyStroke38
                                Text {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: chip.modelData.title
                                    font: AppStyles.medium14Style
                                    color: AppColors.white
                                }
                                ClickArea {
                                    accessibleName: chip.modelData.title
                                    onActivated: detailsState.openGenre(chip.index)
                                }
                            }
                        }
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
                    Column {
                        width: parent.width
                        spacing: 14
                        Text {
                            objectName: "castHeading"
                            anchors.left: parent.left // the start: the right, mirrored
                            text: "سازندگان و بازیگران"
                            font: AppStyles.bold16Style
                            color: AppColors.white
                        }
                        ListView {
                            id: castRow
                            objectName: "castRow"
                            width: parent.width
                            height: castRow.count > 0 ? 136 : 0
                            visible: castRow.count > 0
                            orientation: ListView.Horizontal
                            layoutDirection: Qt.LeftToRight // mirrored by the page: right to left
                            spacing: 14
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            model: detailsState.cast
                            delegate: Column {
                                id: person
                                required property var modelData
                                width: 84
                                spacing: 6
                                NetworkImage {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 72
                                    height: 72
                                    radius: 36
                                    url: person.modelData.imageUrl
                                }
                                Text {
                                    width: parent.width
                                    text: person.modelData.name
                                    font: AppStyles.medium12Style
                                    color: AppColors.white
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignHCenter
                                }
                                Text {
                                    width: parent.width
                                    text: person.modelData.status
                                    font: AppStyles.regular10Style
                                    color: AppColors.greyTextB5
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignHCenter
                                }
                            }
                        }
                    }

                    // Comments, then the indicator while a page loads.
                    Column {
                        objectName: "commentsSection"
                        anchors.left: parent.left // the start: the right, mirrored
                        width: parent.width
                        spacing: 16

                        Item {
                            width: parent.width
                            height: 44
                            Text {
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                text: "نظرات"
                                font: AppStyles.bold18Style
                                color: AppColors.white
                            }
                            CommonButton {
                                objectName: "writeCommentButton"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: 130
                                height: 42
                                title: "ارسال نظر"
                                iconPath: "assets/image/svg/message-text.svg"
                                icWidth: 20
                                onPressed: detailsState.openWriteComment(null)
                            }
                        }

                        Repeater {
                            model: detailsState.comments
                            DetailsCommentCard {
                                width: parent.width
                                onReplyTapped: commentId => detailsState.openWriteComment(commentId)
                                onRepliesToggled: row => detailsState.toggleReplies(row)
                            }
                        }

                        Column {
                            width: parent.width
                            visible: detailsState.commentsLoading
                            Item {
                                width: 1
                                height: 20
                            }
                            LoadingIndicator {
                                objectName: "commentsLoading"
                                anchors.horizontalCenter: parent.horizontalCenter
                            }
                        }

                        // A failed comment page: a retry instead of asking again by itself.
                        Row {
                            objectName: "commentsFailed"
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: detailsState.commentsFailed
                            height: visible ? implicitHeight : 0
                            spacing: 16
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "دریافت نظرات انجام نشد."
                                font: AppStyles.medium14Style
                                color: AppColors.white
                            }
                            CommonButton {
                                objectName: "commentsRetry"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 140
                                height: 42
                                title: "تلاش دوباره"
                                onPressed: detailsState.retryComments()
                            }
                        }
                    }
                }
            }
        }
    }

    RatePopup {
        id: ratePopup
        onRated: value => detailsState.submitRating(value)
    }

    WriteCommentSheet {
        id: writeSheet
        details: detailsState
    }

    Loader {
        id: fileSheetLoader
        Component.onCompleted: fileSheetLoader.setSource("MovieFileSheet.qml", { picker: detailsState.seasons })
    }

    Connections {
        target: detailsState
        function onRatePopupRequested(rating: int) {
            ratePopup.openWith(rating);
        }
        function onWriteCommentRequested(replyTo: var) {
            writeSheet.openFor(replyTo);
        }
        function onPlayingListRequested() {
            if (fileSheetLoader.item)
                page.openSheet(fileSheetLoader.item);
        }
    }

    // After the first frame: read the route's [type, imdbId] and load.
    Timer {
        interval: 0
        running: true
        onTriggered: detailsState.start(page.extra)
    }
}

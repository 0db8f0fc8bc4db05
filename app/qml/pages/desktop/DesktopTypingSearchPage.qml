pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// "/desktop-typing-search": movies, series and artists matching the text in
// three equal columns of one scroll; more come as the end nears.
Rectangle {
    id: page

    property string routePath
    property var extra

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    Keys.onEscapePressed: typing.back()

    TypingSearchPageState {
        id: typing
    }
    // Ctrl+F here: the field takes the keyboard again.
    Connections {
        target: Router
        function onSearchFocusRequested() {
            if (page.routePath === Router.currentPath)
                field.forceActiveFocus();
        }
    }

    Item {
        id: topBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24
        height: field.implicitHeight

        SearchField {
            id: field
            anchors.left: parent.left
            anchors.right: backArrow.left
            anchors.rightMargin: 16
            text: typing.text
            onTextEdited: typing.text = field.text
            onSubmitted: typing.submit()
            Keys.onEscapePressed: typing.back()
        }
        SvgIcon {
            id: backArrow
            objectName: "typingBack"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            path: "assets/image/svg/back.svg"
            iconWidth: 28
            ClickArea {
                anchors.margins: -8
                accessibleName: "بازگشت"
                onActivated: typing.back()
            }
        }
    }

    LoadingIndicator {
        objectName: "typingLoading"
        anchors.centerIn: parent
        visible: typing.fullPageLoading
    }

    Flickable {
        id: scroll
        objectName: "typingScroll"
        anchors.top: topBar.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !typing.fullPageLoading
        contentWidth: width
        contentHeight: columns.height + failureNotice.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        onContentYChanged: typing.onScrolled(contentY, contentHeight, height)
        onContentHeightChanged: typing.onScrolled(contentY, contentHeight, height)
        onHeightChanged: typing.onScrolled(contentY, contentHeight, height)

        Row {
            id: columns
            x: 24
            width: scroll.width - 48
            spacing: 24
            readonly property real columnWidth: (width - 2 * spacing) / 3

            component Heading: Item {
                id: heading
                property string title
                property bool arrow: false
                signal arrowTapped
                height: 40
                Text {
                    objectName: "kindHeading"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: heading.title
                    font: AppStyles.bold18Style
                    color: AppColors.white
                }
                SvgIcon {
                    objectName: "kindArrow"
                    visible: heading.arrow
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    path: "assets/image/svg/back.svg"
                    iconWidth: 20
                    opacity: 0.6 // grey
                    ClickArea {
                        anchors.margins: -8
                        accessibleName: "همه " + heading.title
                        onActivated: heading.arrowTapped()
                    }
                }
            }

            Column {
                id: movieColumn
                objectName: "typingMovies"
                width: columns.columnWidth
                spacing: 12
                Heading {
                    width: parent.width
                    title: "فیلم ها"
                    arrow: true
                    onArrowTapped: typing.openKind(false)
                }
                LazyColumn {
                    id: movieRows
                    width: parent.width
                    height: implicitHeight
                    rowHeight: 130
                    rowSpacing: 12
                    viewTop: scroll.contentY - columns.y - movieColumn.y - y
                    viewHeight: scroll.height
                    model: typing.movies
                    delegate: DesktopSearchRow {
                        required property int index
                        width: movieRows.width
                        height: movieRows.rowHeight
                        onTapped: typing.openTitle(false, index)
                    }
                }
            }

            Column {
                id: seriesColumn
                objectName: "typingSeries"
                width: columns.columnWidth
                spacing: 12
                Heading {
                    width: parent.width
                    title: "سریال ها"
                    arrow: true
                    onArrowTapped: typing.openKind(true)
                }
                LazyColumn {
                    id: seriesRows
                    width: parent.width
                    height: implicitHeight
                    rowHeight: 130
                    rowSpacing: 12
                    viewTop: scroll.contentY - columns.y - seriesColumn.y - y
                    viewHeight: scroll.height
                    model: typing.tvshows
                    delegate: DesktopSearchRow {
                        required property int index
                        width: seriesRows.width
                        height: seriesRows.rowHeight
                        onTapped: typing.openTitle(true, index)
                    }
                }
            }

            Column {
                id: peopleColumn
                objectName: "typingPeople"
                width: columns.columnWidth
                spacing: 12
                Heading {
                    width: parent.width
                    title: "هنرمندان"
                }
                LazyColumn {
                    id: peopleRows
                    width: parent.width
                    height: implicitHeight
                    rowHeight: 72
                    rowSpacing: 12
                    viewTop: scroll.contentY - columns.y - peopleColumn.y - y
                    viewHeight: scroll.height
                    model: typing.people
                    delegate: Item {
                        id: person
                        required property string name
                        required property string picture
                        width: peopleRows.width
                        height: peopleRows.rowHeight
                        NetworkImage {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            width: 64
                            height: 64
                            radius: 32
                            url: person.picture
                        }
                        Text {
                            objectName: "personName"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: person.name
                            font: AppStyles.medium14Style
                            color: AppColors.white
                        }
                    }
                }
            }
        }

        FailureNotice {
            id: failureNotice
            x: columns.x
            y: columns.y + columns.height + (visible ? 16 : 0)
            width: columns.width
            failure: typing.failure
            onRetryRequested: typing.retry()
        }
    }

    Timer {
        interval: 0
        running: true
        onTriggered: {
            typing.open(page.extra);
            field.forceActiveFocus();
        }
    }
}

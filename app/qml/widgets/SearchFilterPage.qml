pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Orlavo.Core

// The filter screen of both layouts: the kind, six drop-downs and two check
// boxes over a copy of the results screen's parameter. Desktop adds the
// summary panel of chips.
Rectangle {
    id: page

    property string routePath
    property var extra
    property bool mobile: false

    color: AppColors.black06
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    focus: true
    Keys.onEscapePressed: filter.close()

    SearchFilterPageState {
        id: filter
        mobile: page.mobile
    }

    Item {
        id: topBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: page.mobile ? 16 : 24
        height: 40
        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: page.mobile ? "فیلتر ها" : "جستجوی پیشرفته"
            font: AppStyles.bold20Style
            color: AppColors.white
        }
        SvgIcon {
            objectName: "filterClose"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            path: "assets/image/svg/close-circle.svg"
            iconWidth: 28
            ClickArea {
                anchors.margins: -8
                accessibleName: "بستن"
                onActivated: filter.close()
            }
        }
    }

    Item {
        id: body
        anchors.top: topBar.bottom
        anchors.topMargin: 24
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: page.mobile ? 16 : 24
        anchors.rightMargin: page.mobile ? 16 : 24

        Column {
            id: desktopColumn
            anchors.fill: parent
            visible: !page.mobile
            spacing: 24
            // Widths in parts of the row, as the layout gives them.
            readonly property real firstUnit: (width - kindColumn.width - 3 * 24) / 12
            readonly property real secondUnit: (width - 4 * 24) / 10
            // Each row runs across the column, so that the mirrored row
            // starts at the right and leaves its empty part at the left.
            Row {
                objectName: "kindLine"
                width: desktopColumn.width
                spacing: 24
                Column {
                    id: kindColumn
                    width: Math.max(kindHeading.implicitWidth, kindRadios.implicitWidth)
                    spacing: 14
                    Text {
                        id: kindHeading
                        objectName: "kindLabel"
                        width: kindColumn.width
                        text: "جستجو در"
                        font: AppStyles.bold14Style
                        color: AppColors.white
                    }
                    FilterKindRadios {
                        id: kindRadios
                        kind: filter.kind
                        onPicked: kind => filter.setKind(kind)
                    }
                }
                FilterDrop {
                    filterState: filter
                    width: 3 * desktopColumn.firstUnit
                    label: "ژانر"
                    field: "genre"
                    isUnderLineBorder: true
                }
                FilterDrop {
                    filterState: filter
                    width: 3 * desktopColumn.firstUnit
                    label: "ترتیب نمایش"
                    field: "order"
                    isUnderLineBorder: true
                }
            }
            Row {
                objectName: "ratesLine"
                width: desktopColumn.width
                spacing: 24
                Repeater {
                    model: [{ label: "امتیاز IMDB", field: "imdbRate" }, { label: "امتیاز کاربران", field: "usersRate" },
                        { label: "کشور سازنده", field: "country" }, { label: "زبان", field: "language" }]
                    delegate: FilterDrop {
                        required property var modelData
                        filterState: filter
                        width: 2 * desktopColumn.secondUnit
                        label: modelData.label
                        field: modelData.field
                        isUnderLineBorder: true
                    }
                }
            }
            Row {
                objectName: "checksLine"
                width: desktopColumn.width
                spacing: 32
                FilterCheckBox {
                    label: "دوبله فارسی"
                    checked: filter.dubbed
                    onToggled: value => filter.setDubbed(value)
                    onLabelTapped: filter.tapDubbedLabel()
                }
                FilterCheckBox {
                    label: "زیرنویس فارسی"
                    checked: filter.subtitle
                    onToggled: value => filter.setSubtitle(value)
                    onLabelTapped: filter.tapSubtitleLabel()
                }
            }
            Item {
                width: desktopColumn.width
                height: 48
                CommonButton {
                    objectName: "filterConfirm"
                    anchors.right: parent.right // the left end, mirrored
                    width: 160
                    height: 48
                    title: "جستجو"
                    onPressed: filter.confirm()
                }
            }
            Rectangle {
                id: summary
                objectName: "filterSummary"
                width: desktopColumn.width
                height: Math.max(120, body.height - y - 24)
                radius: 12
                color: AppColors.greyCard1D
                Column {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 14
                    Text {
                        objectName: "summaryHeading"
                        width: parent.width
                        text: "جستجو بر اساس فیلتر های زیر:"
                        font: AppStyles.bold16Style
                        color: AppColors.white
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: filter.chips
                            delegate: FilterChip {
                                required property var modelData
                                text: modelData.text
                                removable: modelData.removable
                                onRemoved: filter.removeChip(modelData.key)
                            }
                        }
                    }
                }
            }
        }
        Flickable {
            anchors.fill: parent
            visible: page.mobile
            contentWidth: width
            contentHeight: mobileColumn.height + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: mobileColumn
                width: parent.width
                spacing: 20
                FilterKindRadios {
                    objectName: "kindLine"
                    width: mobileColumn.width
                    kind: filter.kind
                    onPicked: kind => filter.setKind(kind)
                }
                Repeater {
                    model: [{ label: "ترتیب نمایش", field: "order" }, { label: "ژانر", field: "genre" },
                        { label: "امتیاز IMDB", field: "imdbRate" }, { label: "امتیاز کاربران", field: "usersRate" },
                        { label: "کشور سازنده", field: "country" }, { label: "زبان", field: "language" }]
                    delegate: FilterDrop {
                        required property var modelData
                        filterState: filter
                        width: mobileColumn.width
                        label: modelData.label
                        field: modelData.field
                        isUnderLineBorder: false
                    }
                }
                FilterCheckBox {
                    objectName: "checkLine"
                    width: mobileColumn.width
                    label: "دوبله فارسی"
                    checked: filter.dubbed
                    onToggled: value => filter.setDubbed(value)
                    onLabelTapped: filter.tapDubbedLabel()
                }
                FilterCheckBox {
                    objectName: "checkLine"
                    width: mobileColumn.width
                    label: "زیرنویس فارسی"
                    checked: filter.subtitle
                    onToggled: value => filter.setSubtitle(value)
                    onLabelTapped: filter.tapSubtitleLabel()
                }
                CommonButton {
                    objectName: "filterConfirm"
                    width: mobileColumn.width
                    height: 48
                    bgColor: AppColors.green42
                    title: "دیدن نتایج"
                    onPressed: filter.confirm()
                }
            }
        }
    }

    Timer {
        interval: 0
        running: true
        onTriggered: filter.open(page.extra)
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Orlavo.Core

// The sections of the preferences page, shared by both layouts: each entry
// shows the state's value and hands a change to it, which saves it at once.
Column {
    id: body

    required property SettingsPageState settings

    spacing: 16

    // Which typed entry was submitted last: the refusal shows under it.
    property string typedEntry

    function submitProxy() {
        body.typedEntry = "proxy";
        body.settings.setManualProxy(proxyHostField.text, proxyPortField.text);
    }

    // Hours offered for the download window: "any hour", then 0 to 23.
    readonly property var hourChoices: {
        const out = [body.settings.hourText(-1)];
        for (let h = 0; h < 24; ++h)
            out.push(body.settings.hourText(h));
        return out;
    }

    SettingsSection {
        objectName: "playbackSection"
        width: body.width
        title: "پخش"

        SettingsSwitch {
            objectName: "hardwareDecodingEntry"
            width: parent.width
            label: "رمزگشایی سخت‌افزاری (هر جا کار کند)"
            checked: body.settings.hardwareDecoding
            note: body.settings.overrideNote("hardwareDecoding")
            onToggled: value => body.settings.hardwareDecoding = value
        }
        SettingsSwitch {
            objectName: "autoplayEntry"
            width: parent.width
            label: "پخش خودکار قسمت بعد"
            checked: body.settings.autoplayNextEpisode
            note: body.settings.overrideNote("autoplayNextEpisode")
            onToggled: value => body.settings.autoplayNextEpisode = value
        }
        SettingsSwitch {
            objectName: "rememberPositionEntry"
            width: parent.width
            label: "ادامهٔ پخش از جایی که ماند"
            checked: body.settings.rememberPosition
            note: body.settings.overrideNote("rememberPosition")
            onToggled: value => body.settings.rememberPosition = value
        }
        SettingsChoice {
            objectName: "speedEntry"
            width: parent.width
            label: "سرعت پخش"
            choices: body.settings.speedChoices
            chosenIndex: body.settings.speedIndex
            note: body.settings.overrideNote("playbackSpeed")
            onPicked: index => body.settings.speedIndex = index
        }
    }

    SettingsSection {
        objectName: "subtitleSection"
        width: body.width
        title: "زیرنویس"

        SettingsSwitch {
            objectName: "subtitlesByDefaultEntry"
            width: parent.width
            label: "نمایش زیرنویس در شروع پخش"
            checked: body.settings.subtitlesByDefault
            note: body.settings.overrideNote("subtitlesByDefault")
            onToggled: value => body.settings.subtitlesByDefault = value
        }
        SettingsChoice {
            objectName: "subtitleLanguagesEntry"
            width: parent.width
            label: "زبان زیرنویس"
            choices: body.settings.languageChoices
            chosenIndex: body.settings.languageIndex
            note: body.settings.overrideNote("subtitleLanguages")
            onPicked: index => body.settings.languageIndex = index
        }
        SettingsChoice {
            objectName: "subtitleSizeEntry"
            width: parent.width
            label: "اندازهٔ متن"
            choices: ["کوچک", "معمولی", "بزرگ"]
            chosenIndex: body.settings.subtitleSize
            note: body.settings.overrideNote("subtitleSize")
            onPicked: index => body.settings.subtitleSize = index
        }
        SettingsChoice {
            objectName: "subtitleColourEntry"
            width: parent.width
            label: "رنگ متن"
            choices: ["سفید", "زرد"]
            chosenIndex: body.settings.subtitleYellow ? 1 : 0
            note: body.settings.overrideNote("subtitleColour")
            onPicked: index => body.settings.subtitleYellow = index === 1
        }
        SettingsChoice {
            objectName: "subtitleBoxEntry"
            width: parent.width
            label: "پس‌زمینهٔ متن"
            choices: ["بدون پس‌زمینه", "کادر نیمه‌شفاف"]
            chosenIndex: body.settings.subtitleBox ? 1 : 0
            note: body.settings.overrideNote("subtitleBox")
            onPicked: index => body.settings.subtitleBox = index === 1
        }

        // A still of a frame with one subtitle line drawn as chosen.
        Rectangle {
            objectName: "subtitlePreview"
            width: parent.width
            height: 96
            radius: 8
            color: AppColors.black10
            border.width: 1
            border.color: AppColors.greyStroke38

            Rectangle {
                objectName: "subtitlePreviewBox"
                anchors.centerIn: previewText
                width: previewText.paintedWidth + 16
                height: previewText.paintedHeight + 8
                radius: 4
                color: "#99000000"
                visible: body.settings.subtitleBox
            }
            Text {
                id: previewText
                objectName: "subtitlePreviewText"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 14
                width: Math.min(implicitWidth, parent.width - 24)
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: "زیرنویس این‌گونه دیده می‌شود."
                font.family: AppStyles.medium16Style.family
                font.weight: AppStyles.medium16Style.weight
                font.pixelSize: body.settings.subtitlePixelSize
                color: body.settings.subtitleYellow ? AppColors.yellow34 : AppColors.white
                // Without a box the engine outlines the letters.
                style: body.settings.subtitleBox ? Text.Normal : Text.Outline
                styleColor: "black"
            }
        }
    }

    SettingsSection {
        objectName: "audioSection"
        width: body.width
        title: "صدا"

        SettingsChoice {
            objectName: "audioEntry"
            width: parent.width
            label: "زبان صدا"
            choices: ["اول دوبلهٔ فارسی", "اول زبان اصلی"]
            chosenIndex: body.settings.audioOriginalFirst ? 1 : 0
            note: body.settings.overrideNote("audioOriginalFirst")
            onPicked: index => body.settings.audioOriginalFirst = index === 1
        }
    }

    SettingsSection {
        objectName: "downloadsSection"
        width: body.width
        title: "دانلود"

        Column {
            objectName: "downloadFolderEntry"
            width: parent.width
            spacing: 8

            Text {
                objectName: "downloadFolderLabel"
                width: parent.width
                text: "پوشهٔ دانلود"
                font: AppStyles.bold14Style
                color: AppColors.white
                horizontalAlignment: Text.AlignLeft // the right, mirrored
            }
            Text {
                objectName: "downloadFolderPath"
                width: parent.width
                text: body.settings.downloadFolder
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font: AppStyles.regular14Style
                color: AppColors.greyTextB5
                // A path reads left to right; it still starts at the right.
                LayoutMirroring.enabled: false
                horizontalAlignment: Text.AlignRight
            }
            Row {
                objectName: "downloadFolderLine"
                spacing: 12
                enabled: body.settings.overrideNote("downloadFolder") === ""
                anchors.left: parent.left

                CommonButton {
                    objectName: "chooseFolderButton"
                    width: implicitWidth
                    height: 40
                    title: "انتخاب پوشه"
                    onPressed: folderDialog.open()
                }
                CommonButton {
                    objectName: "defaultFolderButton"
                    visible: !body.settings.downloadFolderIsDefault
                    width: implicitWidth
                    height: 40
                    title: "پوشهٔ پیش‌فرض"
                    bgColor: "transparent"
                    borderColor: AppColors.grey6F
                    onPressed: body.settings.resetDownloadFolder()
                }
            }
            Text {
                objectName: "downloadFolderHintLabel"
                width: parent.width
                wrapMode: Text.Wrap
                text: "فایل‌هایی که دانلود شده‌اند در پوشهٔ قبلی خود می‌مانند."
                font: AppStyles.regular12Style
                color: AppColors.greyTextB5
                horizontalAlignment: Text.AlignLeft // the right, mirrored
            }
            SettingsNote {
                text: body.settings.overrideNote("downloadFolder")
            }

            FolderDialog {
                id: folderDialog
                title: "پوشهٔ دانلود"
                currentFolder: "file://" + body.settings.downloadFolder
                onAccepted: body.settings.chooseDownloadFolder(folderDialog.selectedFolder)
            }
        }

        SettingsField {
            objectName: "rateLimitEntry"
            width: parent.width
            label: "سقف سرعت دانلود (کیلوبایت بر ثانیه؛ صفر یعنی بی‌سقف)"
            text: String(body.settings.downloadRateLimitKBps)
            note: body.settings.overrideNote("downloadRateLimitKBps")
            error: body.typedEntry === "rate" ? body.settings.inputError : ""
            onSubmitted: value => {
                body.typedEntry = "rate";
                body.settings.setDownloadRateLimitText(value);
            }
        }
        SettingsChoice {
            objectName: "windowStartEntry"
            width: parent.width
            label: "دانلود از ساعت"
            choices: body.hourChoices
            chosenIndex: body.settings.downloadWindowStartHour + 1
            note: body.settings.overrideNote("downloadWindowStartHour")
            onPicked: index => body.settings.downloadWindowStartHour = index - 1
        }
        SettingsChoice {
            objectName: "windowEndEntry"
            width: parent.width
            label: "دانلود تا ساعت"
            choices: body.hourChoices
            chosenIndex: body.settings.downloadWindowEndHour + 1
            note: body.settings.overrideNote("downloadWindowEndHour")
            onPicked: index => body.settings.downloadWindowEndHour = index - 1
        }
    }

    SettingsSection {
        objectName: "networkSection"
        width: body.width
        title: "شبکه"

        SettingsChoice {
            objectName: "proxyEntry"
            width: parent.width
            label: "پراکسی"
            choices: ["پراکسی سیستم", "بدون پراکسی", "پراکسی دستی"]
            chosenIndex: body.settings.proxyMode === "none" ? 1 : (body.settings.proxyMode === "manual" ? 2 : 0)
            note: body.settings.overrideNote("proxyMode")
            onPicked: index => body.settings.proxyMode = ["system", "none", "manual"][index]
        }
        Column {
            objectName: "manualProxyEntry"
            visible: body.settings.proxyMode === "manual"
            width: parent.width
            spacing: 8

            Text {
                objectName: "manualProxyLabel"
                width: parent.width
                text: "نشانی و درگاه پراکسی HTTP"
                font: AppStyles.bold14Style
                color: AppColors.white
                horizontalAlignment: Text.AlignLeft // the right, mirrored
            }
            RowLayout {
                width: parent.width
                spacing: 12
                enabled: body.settings.overrideNote("proxyHost") === ""
                    && body.settings.overrideNote("proxyPort") === ""

                InputField {
                    id: proxyHostField
                    objectName: "proxyHostField"
                    Layout.fillWidth: true
                    hintText: "proxy.example"
                    text: body.settings.proxyHost
                    // A host name reads left to right.
                    LayoutMirroring.enabled: false
                    horizontalAlignment: TextInput.AlignLeft
                    onAccepted: body.submitProxy()
                }
                InputField {
                    id: proxyPortField
                    objectName: "proxyPortField"
                    Layout.preferredWidth: 110
                    hintText: "8080"
                    text: body.settings.proxyPort > 0 ? String(body.settings.proxyPort) : ""
                    inputMethodHints: Qt.ImhDigitsOnly
                    LayoutMirroring.enabled: false
                    horizontalAlignment: TextInput.AlignLeft
                    onAccepted: body.submitProxy()
                }
                CommonButton {
                    objectName: "proxySaveButton"
                    Layout.preferredWidth: implicitWidth
                    Layout.preferredHeight: 44
                    title: "ثبت"
                    onPressed: body.submitProxy()
                }
            }
            SettingsNote {
                text: body.settings.overrideNote("proxyHost") || body.settings.overrideNote("proxyPort")
            }
            SettingsNote {
                objectName: "proxyErrorLabel"
                text: body.typedEntry === "proxy" ? body.settings.inputError : ""
                color: AppColors.red40
            }
        }
        SettingsField {
            objectName: "timeoutEntry"
            width: parent.width
            label: "زمان انتظار برای پاسخ سرویس (ثانیه)"
            text: String(body.settings.requestTimeoutSeconds)
            note: body.settings.overrideNote("requestTimeoutMs")
            error: body.typedEntry === "timeout" ? body.settings.inputError : ""
            onSubmitted: value => {
                body.typedEntry = "timeout";
                body.settings.setRequestTimeoutText(value);
            }
        }
    }

    SettingsSection {
        objectName: "aboutSection"
        width: body.width
        title: "درباره"

        Text {
            objectName: "versionLabel"
            width: parent.width
            text: "نسخهٔ " + body.settings.version
            font: AppStyles.medium14Style
            color: AppColors.white
            horizontalAlignment: Text.AlignLeft // the right, mirrored
        }

        Repeater {
            model: body.settings.licences
            delegate: Column {
                id: licence
                required property var modelData
                width: parent.width
                spacing: 2
                Text {
                    objectName: "licenceTitleLabel"
                    width: licence.width
                    text: licence.modelData.title
                    font: AppStyles.bold14Style
                    color: AppColors.white
                    horizontalAlignment: Text.AlignLeft // the right, mirrored
                }
                Text {
                    objectName: "licenceText"
                    width: licence.width
                    wrapMode: Text.Wrap
                    text: licence.modelData.text
                    textFormat: Text.PlainText
                    font: AppStyles.regular12Style
                    color: AppColors.greyTextB5
                    LayoutMirroring.enabled: false
                    horizontalAlignment: Text.AlignRight
                }
            }
        }

        Repeater {
            model: body.settings.folders
            delegate: RowLayout {
                id: folder
                required property var modelData
                width: parent.width
                spacing: 12
                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "folderTitleLabel"
                        width: parent.width
                        text: folder.modelData.title
                        font: AppStyles.bold14Style
                        color: AppColors.white
                        horizontalAlignment: Text.AlignLeft // the right, mirrored
                    }
                    Text {
                        objectName: "folderPath"
                        width: parent.width
                        text: folder.modelData.path
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font: AppStyles.regular12Style
                        color: AppColors.greyTextB5
                        LayoutMirroring.enabled: false
                        horizontalAlignment: Text.AlignRight
                    }
                }
                CommonButton {
                    objectName: "openFolderButton"
                    Layout.preferredWidth: implicitWidth
                    Layout.preferredHeight: 36
                    title: "باز کردن"
                    accessibleName: "باز کردن " + folder.modelData.title
                    bgColor: "transparent"
                    borderColor: AppColors.grey6F
                    onPressed: body.settings.openFolder(folder.modelData.path)
                }
            }
        }
    }
}

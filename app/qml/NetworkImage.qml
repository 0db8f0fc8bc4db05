import QtQuick
import Qt5Compat.GraphicalEffects

// `ImageWidget.imageNetwork`: a picture from the media host through the
// image cache, cover fit, rounded corners; the placeholder shows while it
// loads and when it fails, and the picture fades in over it.
Item {
    id: root

    property string url
    property real radius: 0

    // Shader effects need a GPU; the software renderer gets square corners.
    readonly property bool canMask: radius > 0 && GraphicsInfo.api !== GraphicsInfo.Software

    Item {
        id: pictures
        anchors.fill: parent
        // Its own layer, so a list of posters does not repaint its neighbours.
        layer.enabled: true
        visible: !root.canMask

        Image {
            anchors.fill: parent
            source: "qrc:/assets/image/png/place.jpg"
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: Math.max(1, Math.ceil(root.width))
            visible: picture.opacity < 1
        }
        Image {
            id: picture
            anchors.fill: parent
            source: root.url
            asynchronous: true
            cache: true
            fillMode: Image.PreserveAspectCrop
            // Decode at display size, not at the file's size.
            sourceSize.width: Math.max(1, Math.ceil(root.width))
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity {
                NumberAnimation { duration: 500 }
            }
        }
    }

    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }

    Loader {
        anchors.fill: parent
        active: root.canMask
        sourceComponent: OpacityMask {
            source: pictures
            maskSource: mask
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// `ImageWidget.imageNetwork`: a picture from the media host through the
// image cache, cover fit, rounded corners; the placeholder shows while it
// loads and when it fails, and the picture fades in over it.
//
// Rounded pictures are cut to shape once, when they are decoded (the
// "rounded" image provider): each is then a single texture, where a mask
// would cost an offscreen pass per picture on every frame.
Item {
    id: root

    property string url
    property real radius: 0

    // The box in whole pixels; nothing is asked for before it has a size.
    readonly property bool sized: width > 0 && height > 0
    // Rounded pictures are cut to the box; square ones keep the file's
    // aspect ratio at the box's width and are cropped when drawn.
    readonly property int decodeWidth: Math.ceil(width)
    readonly property int decodeHeight: radius > 0 ? Math.ceil(height) : 0

    // A rounded picture is decoded at the box's whole-pixel size and drawn
    // at that size: a box a fraction of a pixel off would rescale (and
    // filter) every poster on every frame of a scroll.
    readonly property real drawWidth: radius > 0 ? decodeWidth : width
    readonly property real drawHeight: radius > 0 ? decodeHeight : height

    function address(path: string): string {
        if (!sized || path === "")
            return ""
        return radius > 0 ? RoundedImages.source(path, radius, width) : path
    }

    Image {
        width: root.drawWidth
        height: root.drawHeight
        smooth: root.radius <= 0
        source: root.address("qrc:/assets/image/png/place.jpg")
        sourceSize.width: root.decodeWidth
        sourceSize.height: root.decodeHeight
        fillMode: Image.PreserveAspectCrop
        visible: picture.opacity < 1
    }
    Image {
        id: picture
        objectName: "networkPicture"
        width: root.drawWidth
        height: root.drawHeight
        smooth: root.radius <= 0
        source: root.address(root.url)
        asynchronous: true
        cache: true
        fillMode: Image.PreserveAspectCrop
        // Decode at display size, not at the file's size.
        sourceSize.width: root.decodeWidth
        sourceSize.height: root.decodeHeight
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 500 }
        }
    }
}

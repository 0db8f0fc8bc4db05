pragma ComponentBehavior: Bound
import QtQuick

// `ImageWidget.imageAssets`: a picture from the program's own assets.
Image {
    property string path
    source: path === "" ? "" : "qrc:/" + path
    fillMode: Image.PreserveAspectFit
    smooth: true
}

pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// The search field of the search screens: the common input, borderless,
// hint "جستجو...", the search icon at its end. The icon and Enter submit.
InputField {
    id: field

    signal submitted

    objectName: "searchField"
    isBorder: false
    fillColor: AppColors.greyCard1D
    hintText: "جستجو..."
    rightIconPath: "assets/image/svg/search.svg"
    onAccepted: field.submitted()
    onTapRightIcon: field.submitted()
}

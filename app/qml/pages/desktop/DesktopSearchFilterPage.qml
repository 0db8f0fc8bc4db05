import QtQuick

// "/desktop-search-filter": the filter screen in the desktop layout.
SearchFilterPage {
    mobile: false
}

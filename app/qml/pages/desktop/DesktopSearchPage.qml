import QtQuick

// "/desktop-search": the search page in the desktop layout.
SearchDiscoverPage {
    mobile: false
}

import QtQuick

// "/mobile-search-filter": the filter screen in the mobile layout.
SearchFilterPage {
    mobile: true
}

import QtQuick

// "/mobile-search": the search page in the mobile layout (no recent searches).
SearchDiscoverPage {
    mobile: true
}

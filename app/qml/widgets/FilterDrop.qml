pragma ComponentBehavior: Bound
import QtQuick
import Orlavo.Core

// A drop-down of the filter screen: reads its choices and the chosen one
// again at every change of the state.
FilterDropDown {
    id: drop

    required property SearchFilterPageState filterState
    property string field

    choices: drop.filterState.revision >= 0 ? drop.filterState.choices(drop.field) : []
    chosenIndex: drop.filterState.revision >= 0 ? drop.filterState.chosenIndex(drop.field) : -1
    onPicked: index => drop.filterState.pick(drop.field, index)
}

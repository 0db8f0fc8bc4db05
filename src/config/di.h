#pragma once
// The one service locator: one instance per type, registered once at start-up.
#include <any>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

class Locator {
public:
    // Registering a type twice is a programming error.
    template <class T> T &registerSingleton(std::shared_ptr<T> instance)
    {
        const std::type_index key(typeid(T));
        if (m_entries.contains(key))
            throw std::invalid_argument(std::string("locator: type registered twice: ") + typeid(T).name());
        T &ref = *instance;
        m_entries.emplace(key, std::move(instance));
        m_order.push_back(key);
        return ref;
    }

    template <class T> T &get() const
    {
        const auto it = m_entries.find(std::type_index(typeid(T)));
        if (it == m_entries.end())
            throw std::logic_error(std::string("locator: type not registered: ") + typeid(T).name());
        return *std::any_cast<const std::shared_ptr<T> &>(it->second);
    }

    template <class T> bool isRegistered() const { return m_entries.contains(std::type_index(typeid(T))); }

    // Registration order, for checks.
    const std::vector<std::type_index> &order() const { return m_order; }

    // Tests only: forget every registration.
    void clear()
    {
        m_entries.clear();
        m_order.clear();
    }

private:
    std::unordered_map<std::type_index, std::any> m_entries;
    std::vector<std::type_index> m_order;
};

// The process-wide locator (empty until setupLocator, or what a test registers).
Locator &locator();

// Fills the locator once; a second call throws std::logic_error("locator") and
// leaves the first registrations in force.
void setupLocator();

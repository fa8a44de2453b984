#pragma once

#include <QLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace kestrovale {

/// The item list of a layout with a fixed number of places, some of which may
/// stand empty: items in place order, an added item taking the first empty
/// place (or refused and deleted when none is), each item owned by its place.
/// The layouts of the reading bar (`CenteredBar`, `HangingEnd`) place what
/// stands in their places.
template <int Places>
class SlottedLayout : public QLayout
{
public:
    using QLayout::QLayout;
    ~SlottedLayout() override
    {
        for (QLayoutItem *&item : m_items)
            delete std::exchange(item, nullptr);
    }

    void addItem(QLayoutItem *item) override
    {
        for (QLayoutItem *&place : m_items) {
            if (!place) {
                place = item;
                invalidate();
                return;
            }
        }
        delete item;
    }

    QLayoutItem *itemAt(int index) const override
    {
        int seen = 0;
        for (QLayoutItem *item : m_items) {
            if (item && seen++ == index)
                return item;
        }
        return nullptr;
    }

    QLayoutItem *takeAt(int index) override
    {
        int seen = 0;
        for (QLayoutItem *&item : m_items) {
            if (item && seen++ == index) {
                invalidate();
                return std::exchange(item, nullptr);
            }
        }
        return nullptr;
    }

    int count() const override
    {
        return static_cast<int>(std::count_if(std::begin(m_items), std::end(m_items),
                                              [](const QLayoutItem *item) { return item; }));
    }

protected:
    QLayoutItem *m_items[Places] = {};
};

} // namespace kestrovale

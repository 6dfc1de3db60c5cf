#pragma once
// A vector of values in insertion order with an ordered map from key to index:
// lookup by key, access by index. Not synchronised; its owner guards it.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// The index of an absent key: all ones in 32 bits, as the table's users expect.
inline constexpr std::uint64_t KVVECTOR_NO_INDEX = 0xFFFFFFFF;

template <typename KEY, typename VALUE>
class KVVector {
public:
    KVVector() = default;

    // A new key is appended; a present key has its value replaced in place.
    void Insert(const KEY& key, VALUE value)
    {
        auto it = m_index.find(key);
        if (it != m_index.end()) {
            m_values[it->second] = std::move(value);
            return;
        }
        m_values.push_back(std::move(value));
        m_index.emplace(key, m_values.size() - 1);
    }

    void Erase(const KEY& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end() || it->second == KVVECTOR_NO_INDEX)
            return;
        EraseAt(it->second);
    }

    // Removes the value at `index` and renumbers the later ones; out of range
    // does nothing.
    void EraseAt(std::uint64_t index)
    {
        if (index >= m_values.size())
            return;
        std::vector<KEY> gone;
        for (auto& [key, at] : m_index) {
            if (at == index)
                gone.push_back(key);
            else if (at > index)
                --at;
        }
        m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(index));
        for (const KEY& key : gone)
            m_index.erase(key);
    }

    // Removes every value for which `match(value)` is true, in one pass
    // that renumbers the rest once; the number removed.
    template <typename MATCH>
    std::uint64_t EraseIf(MATCH match)
    {
        // Where each old index goes; KVVECTOR_NO_INDEX for the removed ones.
        std::vector<std::uint64_t> moved(m_values.size(), KVVECTOR_NO_INDEX);
        std::uint64_t kept = 0;
        for (std::uint64_t i = 0; i < m_values.size(); ++i) {
            if (match(m_values[i]))
                continue;
            moved[i] = kept;
            if (kept != i)
                m_values[kept] = std::move(m_values[i]);
            ++kept;
        }
        const std::uint64_t removed = m_values.size() - kept;
        if (removed == 0)
            return 0;
        m_values.resize(kept);
        for (auto it = m_index.begin(); it != m_index.end();) {
            if (it->second >= moved.size()) {
                ++it;
            } else if (moved[it->second] != KVVECTOR_NO_INDEX) {
                it->second = moved[it->second];
                ++it;
            } else {
                it = m_index.erase(it);
            }
        }
        return removed;
    }

    void Clear()
    {
        std::vector<VALUE>().swap(m_values);
        m_index.clear();
    }

    std::uint64_t Size() const { return m_values.size(); }

    // No bounds test: the caller keeps index < Size().
    VALUE& At(std::uint64_t index) { return m_values[index]; }
    const VALUE& At(std::uint64_t index) const { return m_values[index]; }

    // Throws the wide text below (a const wchar_t*) for an absent key; callers
    // that are not sure of the key test IndexOf first.
    VALUE& Get(const KEY& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end())
            throw L"call KVVector<KEY, VALUE>::Get(KEY key):\n在数组中找不到对应的key";
        return m_values[it->second];
    }

    // Every key in ascending key order (not insertion order).
    std::vector<KEY> GetKeys() const
    {
        std::vector<KEY> keys;
        keys.reserve(m_index.size());
        for (const auto& entry : m_index)
            keys.push_back(entry.first);
        return keys;
    }

    std::uint64_t IndexOf(const KEY& key) const
    {
        auto it = m_index.find(key);
        return it == m_index.end() ? KVVECTOR_NO_INDEX : it->second;
    }

private:
    std::vector<VALUE> m_values;
    std::map<KEY, std::uint64_t> m_index;
};

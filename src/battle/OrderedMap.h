// A small map that keeps its entries in the order they were added. The skills a hero owns are
// started, levelled and shown in the order they were bought, and a resumed trial must show
// them in the same order, so a sorted map would change the game. Entries never move: a skill
// removed mid-round leaves every other skill (and its projectiles' pointer to it) in place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <list>

template <typename K, typename V>
class OrderedMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::list<value_type>::iterator;
  using const_iterator = typename std::list<value_type>::const_iterator;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  iterator find(const K& key) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
  }
  const_iterator find(const K& key) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
  }
  bool contains(const K& key) const { return find(key) != end(); }
  V& at(const K& key) {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("OrderedMap::at");
    return it->second;
  }
  const V& at(const K& key) const {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("OrderedMap::at");
    return it->second;
  }
  // Adds at the end when the key is new; an existing entry keeps its place and value.
  std::pair<iterator, bool> emplace(const K& key, V value) {
    if (auto it = find(key); it != end()) return {it, false};
    entries_.emplace_back(key, std::move(value));
    return {std::prev(entries_.end()), true};
  }
  V& operator[](const K& key) { return emplace(key, V{}).first->second; }
  std::size_t erase(const K& key) {
    auto it = find(key);
    if (it == end()) return 0;
    entries_.erase(it);
    return 1;
  }

 private:
  std::list<value_type> entries_;
};

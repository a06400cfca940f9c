// A buffer for a secret in the clear (a password, a PIN, a community, a
// decoded answer of the login form, a header value that carries one): its
// memory is wiped before it is given back, on every path out of its scope,
// so that no freed block keeps the secret. Its size is fixed when it is
// made; it never grows, so no copy is left behind in a block given up for a
// larger one.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "common/crypt/cipher.h"

template <typename T>
class Crypt_WipedBuffer {
 public:
  // count elements, all zero.
  explicit Crypt_WipedBuffer(size_t count) : data_(count, T{}) {}
  // The count elements at from, then zeros up to size (at least count + 1,
  // so a copied text keeps its end).
  Crypt_WipedBuffer(const T* from, size_t count, size_t size)
      : data_(size > count ? size : count + 1, T{}) {
    if (from && count) std::memcpy(data_.data(), from, count * sizeof(T));
  }
  ~Crypt_WipedBuffer() { Wipe(); }
  // A move hands the block over whole; the emptied buffer has nothing to
  // wipe. Assignment would give up a block unwiped, so there is none.
  Crypt_WipedBuffer(Crypt_WipedBuffer&&) noexcept = default;
  Crypt_WipedBuffer(const Crypt_WipedBuffer&) = delete;
  Crypt_WipedBuffer& operator=(const Crypt_WipedBuffer&) = delete;
  Crypt_WipedBuffer& operator=(Crypt_WipedBuffer&&) = delete;

  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  size_t size() const { return data_.size(); }
  size_t bytes() const { return data_.size() * sizeof(T); }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  // Clears the whole buffer now; it stays usable.
  void Wipe() { Crypt_Wipe(data_.data(), bytes()); }

 private:
  std::vector<T> data_;
};

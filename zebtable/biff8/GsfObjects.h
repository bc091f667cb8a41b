// What the workbook writer and reader need around libgsf, the compound-file
// library: its one-time start, and a holder of one reference to a GObject.
#pragma once

#include <gsf/gsf-utils.h>

#include <mutex>

namespace zebtable::biff8 {

// libgsf registers its classes once per process.
inline void InitialiseGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// Holds one reference to a GObject and drops it when it goes.
template <typename T>
class GObjectRef {
  public:
    explicit GObjectRef(T *Object = nullptr) : object_(Object) {}
    ~GObjectRef() { Reset(); }
    GObjectRef(const GObjectRef &) = delete;
    GObjectRef &operator=(const GObjectRef &) = delete;
    T *Get() const { return object_; }
    void Reset(T *Object = nullptr) {
        if (object_ != nullptr) g_object_unref(object_);
        object_ = Object;
    }

  private:
    T *object_;
};

}  // namespace zebtable::biff8

// Weak handles to engine objects: the counted record an object shares with its holders.
#pragma once

#include <cstdint>
#include <utility>

class KwObject;

// One record per object, made by the object's constructor with count 1 (the object's own
// reference). Every holder of the object shares it and adds one to the count. When the object
// leaves the tree or dies it clears the object pointer and drops its own reference, so the record
// lives on, reading empty, until its last holder lets go.
struct KwObjectHandleRecord {
    uint32_t count;
    KwObject* object; // null once the object is detached

    static KwObjectHandleRecord* create(KwObject* object) { return new KwObjectHandleRecord{1, object}; }
    static void retain(KwObjectHandleRecord* record) { record->count++; }
    // Frees the record with its last reference.
    static void release(KwObjectHandleRecord* record) {
        if (--record->count == 0)
            delete record;
    }
    // Empties the record for every holder and drops the object's own reference.
    static void detach(KwObjectHandleRecord* record) {
        record->object = nullptr;
        release(record);
    }
};

// A holder: one counted reference to an object's record, or none. This is how lists, globals and
// every other long-lived reference refer to an object; it reads empty as soon as the object is
// deleted, before the object's storage goes. A check is two loads.
class KwObjectHandle {
  public:
    KwObjectHandle() = default;
    // Holds the object's own record; an empty holder for null.
    explicit KwObjectHandle(const KwObject* object);
    // Holds the record (one more reference); an empty holder for null.
    explicit KwObjectHandle(KwObjectHandleRecord* record) : record_(record) {
        if (record_ != nullptr)
            KwObjectHandleRecord::retain(record_);
    }
    KwObjectHandle(const KwObjectHandle& other) : KwObjectHandle(other.record_) {}
    KwObjectHandle(KwObjectHandle&& other) noexcept : record_(std::exchange(other.record_, nullptr)) {}
    KwObjectHandle& operator=(const KwObjectHandle& other) {
        copyAssign(other);
        return *this;
    }
    KwObjectHandle& operator=(KwObjectHandle&& other) noexcept {
        std::swap(record_, other.record_);
        return *this;
    }
    ~KwObjectHandle() { reset(); }

    static KwObjectHandle fromObject(const KwObject* object) { return KwObjectHandle(object); }

    // The object while it lives; null for an empty holder or a detached object.
    KwObject* getObject() const { return record_ != nullptr ? record_->object : nullptr; }
    bool isValid() const { return getObject() != nullptr; }
    KwObjectHandleRecord* getRecord() const { return record_; }
    // Whether this holder shares the object's record (true for a detached object too, so that a
    // dying object still finds the holders that were pointed at it).
    bool refersTo(const KwObject* object) const;

    // Points the holder at the object (null empties it); the same record stays as it is.
    void setObject(const KwObject* object);
    // Takes the other holder's record; assigning the record already held changes nothing.
    void copyAssign(const KwObjectHandle& other) { setRecord(other.record_); }
    void reset() {
        if (record_ != nullptr)
            KwObjectHandleRecord::release(std::exchange(record_, nullptr));
    }

  private:
    void setRecord(KwObjectHandleRecord* record) {
        if (record == record_)
            return;
        if (record != nullptr)
            KwObjectHandleRecord::retain(record);
        reset();
        record_ = record;
    }

    KwObjectHandleRecord* record_ = nullptr;
};

// A holder that also carries a part number (a card id or another number qualifying the object):
// the target of a message and the entries of object lists use it.
class KwObjectPartHandle {
  public:
    KwObjectPartHandle() = default;
    KwObjectPartHandle(const KwObject* object, uint32_t part) : handle_(object), part_(part) {}
    KwObjectPartHandle(const KwObjectPartHandle&) = default;
    KwObjectPartHandle& operator=(const KwObjectPartHandle& other) {
        handle_.copyAssign(other.handle_);
        part_ = other.part_;
        return *this;
    }

    const KwObjectHandle& getHandle() const { return handle_; }
    KwObject* getObject() const { return handle_.getObject(); }
    bool isValid() const { return handle_.isValid(); }
    uint32_t getPart() const { return part_; }
    void setPart(uint32_t part) { part_ = part; }
    // The object and its part, or null and 0 once the object is gone.
    KwObject* getObjectAndPart(uint32_t& r_part) const {
        KwObject* object = handle_.getObject();
        r_part = object != nullptr ? part_ : 0;
        return object;
    }
    void setObjectAndPart(const KwObject* object, uint32_t part) {
        handle_.setObject(object);
        part_ = part;
    }
    void reset() {
        handle_.reset();
        part_ = 0;
    }
    friend void swap(KwObjectPartHandle& a, KwObjectPartHandle& b) noexcept {
        std::swap(a.handle_, b.handle_);
        std::swap(a.part_, b.part_);
    }

  private:
    KwObjectHandle handle_;
    uint32_t part_ = 0;
};

// Held while a handler runs on an object: counts the run in the object's running handlers, and at
// the end uncounts it when the object still exists. The deletion test and the release of parsed
// scripts on close respect the count. Inline (objects/object.h): every handler call makes one.
class KwRunningHandlerGuard {
  public:
    inline explicit KwRunningHandlerGuard(KwObject* object);
    inline ~KwRunningHandlerGuard();
    KwRunningHandlerGuard(const KwRunningHandlerGuard&) = delete;
    KwRunningHandlerGuard& operator=(const KwRunningHandlerGuard&) = delete;

    KwObject* getObject() const { return handle_.getObject(); }

  private:
    KwObjectHandle handle_;
};

#pragma once

// A photo picker whose answers are queued in advance: the photo slot's and the photo service's
// tests put it into PhotoService with setImagePicker.
#include "services/platform/image_picker.h"

#include <deque>
#include <vector>

// Answers queued in advance; an empty queue is a cancelled picker.
class FakeImagePicker : public ImagePicker
{
public:
    bool hasCamera() const override { return camera; }
    std::optional<QString> pickImage(ImageSource source) override
    {
        sources.push_back(source);
        if (images.empty())
            return std::nullopt;
        QString next = images.front();
        images.pop_front();
        return next;
    }
    std::optional<PickedFile> pickFile() override
    {
        if (files.empty())
            return std::nullopt;
        PickedFile next = files.front();
        files.pop_front();
        return next;
    }

    bool camera = true;
    std::deque<QString> images;
    std::deque<PickedFile> files;
    std::vector<ImageSource> sources;
};

#include "services/photos/photo_service.h"

#include <memory>

// Puts a FakeImagePicker into the photo service for the life of the guard.
class ScopedFakeImagePicker
{
public:
    ScopedFakeImagePicker()
    {
        auto fake = std::make_unique<FakeImagePicker>();
        m_fake = fake.get();
        m_previous = PhotoService::instance().setImagePicker(std::move(fake));
    }
    ~ScopedFakeImagePicker() { PhotoService::instance().setImagePicker(std::move(m_previous)); }
    ScopedFakeImagePicker(const ScopedFakeImagePicker &) = delete;
    ScopedFakeImagePicker &operator=(const ScopedFakeImagePicker &) = delete;

    FakeImagePicker &fake() { return *m_fake; }

private:
    FakeImagePicker *m_fake;
    std::unique_ptr<ImagePicker> m_previous;
};

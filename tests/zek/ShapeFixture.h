#pragma once

#include <QMap>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "ScriptObjectFixture.h"
#include "resources/C_TResource.h"
#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageStream.h"
#include "resources/C_TResourceVideoStream.h"
#include "resources/I_TResourceManager.h"
#include "support/LogCapture.h"
#include "zek/C_ZEKResource.h"

// The scripted-object fixture with a resource table the script wrappers
// reach: images 11 ("red", 40 x 30) and 12 ("blue", 20 x 10), fonts
// "verdana_medium" (30) and "roboto" (31), a video stream (20) and an image
// stream (21). Ids up to 1023 that the table lacks answer resource 1, as the
// real table does; file initialisers make new images of 40 x 30.
namespace shapes {

class ShapeResources : public I_TResourceManager
{
public:
    I_TResource* GetResource(unsigned int id) override
    {
        I_TResource* resource = m_byId.value(id);
        if (resource == nullptr && id != 0 && id <= 1023)
            return m_byId.value(1);
        return resource;
    }
    I_TResource* GetResourceByName(const QString& name) override { return m_byName.value(name); }
    unsigned int CreateResource(I_TResource::eResourceType /*type*/, I_TResource::eResourceLocation /*location*/,
                                const QString& /*path*/, const QString& name, bool /*flag*/, bool /*tiling*/,
                                int /*value1*/, int /*value2*/) override
    {
        if (m_byName.contains(name))
            return 0;
        auto image = std::make_unique<C_TResourceImage>(m_next);
        image->SetSize(40, 30);
        return Add(std::move(image), m_next++, name)->GetID();
    }

    template <class R>
    R* Add(std::unique_ptr<R> resource, unsigned int id, const QString& name = QString())
    {
        R* raw = resource.get();
        raw->SetID(id);
        m_byId.insert(id, raw);
        if (!name.isEmpty())
            m_byName.insert(name, raw);
        m_owned.push_back(std::move(resource));
        return raw;
    }
    void Remove(unsigned int id)
    {
        I_TResource* resource = m_byId.take(id);
        for (auto it = m_owned.begin(); it != m_owned.end(); ++it) {
            if (it->get() == resource) {
                m_owned.erase(it);
                return;
            }
        }
    }
    void Clear()
    {
        m_byId.clear();
        m_byName.clear();
        m_owned.clear();
    }

private:
    QMap<unsigned int, I_TResource*> m_byId;
    QMap<QString, I_TResource*> m_byName;
    std::vector<std::unique_ptr<I_TResource>> m_owned;
    unsigned int m_next = 2000;
};

class ShapeFixture : public scriptobjects::ScriptObjectFixture
{
protected:
    void SetUp() override
    {
        ScriptObjectFixture::SetUp();
        C_ZEKResource::S_TServices services;
        services.resourceManager = [this]() -> I_TResourceManager* { return &m_shapeResources; };
        C_ZEKResource::SetServices(services);
        C_TResource::SetScriptObjectDeleter(&C_ZEKResource::ResourceUnlinked);
        m_shapeResources.Add(std::make_unique<C_TResourceImage>(1U), 1);
        Image(11, 40, 30, "red");
        Image(12, 20, 10, "blue");
        for (const auto& [id, name] : {std::pair<unsigned int, const char*>{30, "verdana_medium"}, {31, "roboto"}}) {
            auto font = std::make_unique<C_TResourceFont>(id);
            font->SetIDName(QLatin1String(name));
            m_shapeResources.Add(std::move(font), id, QLatin1String(name));
        }
        m_shapeResources.Add(std::make_unique<C_TResourceVideoStream>(nullptr), 20);
        m_shapeResources.Add(std::make_unique<C_TResourceImageStream>(21U), 21);
        // The names the table scripts' libraries give the value classes.
        Eval("Bitmap = ZEK.Bitmap; Font = ZEK.Font; Stream = ZEK.Stream; Color = ZEK.Color; "
             "ULong32List = ZEK.ULong32List; result = 1");
    }
    void TearDown() override
    {
        ScriptObjectFixture::TearDown();
        m_shapeResources.Clear();
        C_TResource::SetScriptObjectDeleter({});
        C_ZEKResource::SetServices({});
    }

    void Image(unsigned int id, int width, int height, const char* name)
    {
        auto image = std::make_unique<C_TResourceImage>(id);
        image->SetSize(width, height);
        m_shapeResources.Add(std::move(image), id, QLatin1String(name));
    }

    // Whether the script error of code contains part.
    bool Fails(const std::string& code, const std::string& part) { return Run(code).find(part) != std::string::npos; }

    // The elements of a property as "[a, b]" ("none" without it).
    std::string Elements(unsigned int item, unsigned short id);

    ShapeResources m_shapeResources;
};

} // namespace shapes

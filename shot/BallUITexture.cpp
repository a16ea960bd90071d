#include "shot/BallUITexture.h"

#include "common/Log.h"
#include "engine/GameObject.h"
#include "engine/net/NetworkView.h"
#include "engine/ui/Image.h"
#include "shot/BallsUI.h"

namespace pool {

void BallUITexture::Awake() {
    view = GetComponent<NetworkView>();
    if (!POOL_ASSERT(view.Get() != nullptr, "a ball icon needs its own NetworkView")) return;
    view->RegisterRpc<>("DisableTexture_RPC", [this] { DisableTexture_RPC(); });
    view->RegisterRpc<>("EnableTexture_RPC", [this] { EnableTexture_RPC(); });
    view->RegisterRpc<>("SetSolidTexture_RPC", [this] { SetSolidTexture_RPC(); });
    view->RegisterRpc<>("SetStripeTexture_RPC", [this] { SetStripeTexture_RPC(); });
}

void BallUITexture::Start() { DisableTexture(); }

void BallUITexture::Send(const char* method) {
    if (view) view->Rpc(method, platform::RpcTarget::allBuffered);
}

void BallUITexture::DisableTexture() { Send("DisableTexture_RPC"); }
void BallUITexture::EnableTexture() { Send("EnableTexture_RPC"); }
void BallUITexture::SetSolidTexture() { Send("SetSolidTexture_RPC"); }
void BallUITexture::SetStripeTexture() { Send("SetStripeTexture_RPC"); }

Image* BallUITexture::Picture() const { return gameObject().GetComponent<Image>(); }

BallsUI* BallUITexture::Row() const {
    GameObject* parent = gameObject().parent();
    return parent ? parent->GetComponentInParent<BallsUI>() : nullptr;
}

void BallUITexture::DisableTexture_RPC() {
    if (Image* image = Picture()) image->SetEnabled(false);
    scored = false;
    if (BallsUI* row = Row(); row && row->scoredBalls > 0) --row->scoredBalls;
}

void BallUITexture::EnableTexture_RPC() {
    if (Image* image = Picture()) image->SetEnabled(true);
    scored = true;
    if (BallsUI* row = Row()) ++row->scoredBalls;
}

void BallUITexture::SetSolidTexture_RPC() {
    if (Image* image = Picture()) image->texture = solid;
    ballKind = BallKind::solid;
}

void BallUITexture::SetStripeTexture_RPC() {
    if (Image* image = Picture()) image->texture = stripe;
    ballKind = BallKind::stripe;
}

}  // namespace pool

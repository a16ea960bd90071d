#include "shot/LineCollider.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace pool {

void LineCollider::Start() {
    line = gameObject().GetComponent<LineRenderer>();
    GameObject* box = scene().CreateObject("Line Collider", &gameObject());
    lineCollider = box->AddComponent<BoxCollider>();
    lineCollider->SetTrigger(isTrigger);
    lineWidth = line ? line->startWidth * kWidthFactor : 0.0f;
    Update();
}

void LineCollider::Update() {
    LineRenderer* l = line.Get();
    if (!l || l->positionCount() < 2) return;
    std::vector<Vector3> points = l->WorldPoints();
    CalculateColliderSize(points[0], points[1]);
}

void LineCollider::CalculateColliderSize(Vector3 startPoint, Vector3 endPoint) {
    BoxCollider* box = lineCollider.Get();
    if (!box) return;
    float length = Vector3::Distance(startPoint, endPoint);
    // A collapsed line (reset between shots) has no box, so it touches no ball.
    box->SetEnabled(length > 0.0f);
    box->SetSize({length, kBoxHeight, lineWidth});
    Transform& t = box->transform();
    t.SetPosition((startPoint + endPoint) * 0.5f);
    float yaw = -std::atan2(endPoint.z - startPoint.z, endPoint.x - startPoint.x) * 57.29578f;
    t.SetEulerAngles({0.0f, yaw, 0.0f});
}

}  // namespace pool

/*
 * Keeps one scene-request link for the whole program, created on first call.
 */
#include "script/SceneRequests.h"

TRequiredLink<TSceneRequests>& SceneRequestsLink() {
  static TRequiredLink<TSceneRequests> link("scene request");
  return link;
}

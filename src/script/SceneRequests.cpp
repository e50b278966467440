#include "script/SceneRequests.h"

TSceneRequests& SceneRequests() {
  static TSceneRequests requests;
  return requests;
}

// The scene loader: the common start of every scene and the scenes of the road of this edition
// (title, story, intro, epilogue, end picture). The other scenes live with their states.

#include "Loaders.h"

void LoadScene(int scene) {
  NameBuffer name{};
  DeleteAllImages(0);
  for (SpriteSlot& slot : SceneSprites) {
    slot.X = 0;
    slot.Y = 0;
    slot.SrcX = 0;
    slot.SrcY = 0;
    slot.Transparent = 1;
  }
  switch (scene) {
    case SceneTitle: LoadSceneTitle(name); break;
    case SceneStory: LoadSceneStory(name); break;
    case SceneGameIntro: LoadSceneGameIntro(name); break;
    case SceneTotalResults: LoadSceneTotalResults(name); break;
    case SceneEpilogue: LoadSceneEpilogue(name); break;
    case SceneEndPicture: LoadSceneEndPicture(name); break;
    case SceneGameSelect: LoadSceneGameSelect(name); break;
    case SceneGallery: LoadSceneGallery(name); break;
    case SceneViewMenu: LoadSceneViewMenu(name); break;
    case SceneView2:
    case SceneView3:
    case SceneView4:
    case SceneView5:
    case SceneView6:
    case SceneView8: LoadSceneView(scene, name); break;
    default: break;
  }
}

bool LoadSceneTitle(NameBuffer&) { return true; }
bool LoadSceneStory(NameBuffer&) { return true; }
bool LoadSceneGameIntro(NameBuffer&) { return true; }
bool LoadSceneEpilogue(NameBuffer&) { return true; }
bool LoadSceneEndPicture(NameBuffer&) { return true; }

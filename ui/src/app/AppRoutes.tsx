import { Navigate, Route, Routes } from 'react-router';
import { ArchetypeScreen } from '../features/account/ArchetypeScreen';
import { LandingScreen } from '../features/landing/LandingScreen';
import { PrivacyPage } from '../features/legal/PrivacyPage';
import { TermsPage } from '../features/legal/TermsPage';
import { RegisterScreen } from '../features/account/RegisterScreen';
import { SignInScreen } from '../features/account/SignInScreen';
import { gameRoutes } from './gameRoutes';
import { ArchetypeGuard, PlayRedirect, SessionGuard } from './guards';

/** Every path of the interface; anything else goes to sign-in. */
export function AppRoutes() {
  return (
    <Routes>
      <Route path="/login" element={<SignInScreen />} />
      <Route path="/register" element={<RegisterScreen />} />
      <Route
        path="/select-archetype"
        element={
          <ArchetypeGuard>
            <ArchetypeScreen />
          </ArchetypeGuard>
        }
      />
      <Route path="/" element={<LandingScreen />} />
      <Route path="/play" element={<PlayRedirect />} />
      <Route element={<SessionGuard />}>
        {gameRoutes.map(({ path, element }) => (
          <Route key={path} path={path} element={element} />
        ))}
      </Route>
      <Route path="/terms" element={<TermsPage />} />
      <Route path="/privacy" element={<PrivacyPage />} />
      <Route path="*" element={<Navigate to="/login" replace />} />
    </Routes>
  );
}

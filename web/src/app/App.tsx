import { useCallback, useEffect, useRef, useState } from 'react';
import { staffApi, workspaceApi } from '../workspace/workspaceApi';
import { appStorage } from '../core/appStorage';
import { useAuth } from '../core/AuthProvider';
import { ConnectionCheckPage } from '../core/ConnectionCheckPage';
import { getEventStream } from '../core/eventStream';
import { lazyPage } from '../core/lazyPage';
import { LoginPage } from '../core/LoginPage';
import { NATIVE_CHECK, PAGE, type PageKey, type RouteKey } from '../core/pageKeys';
import { setPageHash, type AssistantRequest } from '../core/pageLinks';
import { useIsMobile } from '../core/useIsMobile';
import { useStageFocus } from '../core/useStageFocus';
import { VersionFooter } from '../core/VersionFooter';
import { HuntProvider } from '../game/HuntProvider';
import NotesPage from '../game/NotesPage';
import { Onboarding } from '../game/Onboarding';
import TodayPage from '../game/TodayPage';
import { Header } from './Header';
import { MobileNav } from './MobileNav';
import { PageHeading } from './PageHeading';
import { documentTitle, finalizeSprintRequest, landOnToday, resolvePage } from './routes';
import { SideNav } from './SideNav';

export const ONBOARDING_DONE_PREFIX = 'onboarding_done_v1:';

// The Today page and the notes page come with the entry module; every other page loads on first use.
const BoardPage = lazyPage(() => import('../workspace/BoardPage'));
const ArquitetoPage = lazyPage(() => import('../assistant/ArquitetoPage'));
const StudyPage = lazyPage(() => import('../study/StudyPage'));
const PaperReviewPage = lazyPage(() => import('../papers/PaperReviewPage'));
const WishesPage = lazyPage(() => import('../workspace/WishesPage'));
const AnalyticsPage = lazyPage(() => import('../workspace/AnalyticsPage'));
const ProfilePage = lazyPage(() => import('../workspace/ProfilePage'));
const IntegrationsPage = lazyPage(() => import('../workspace/IntegrationsPage'));
const AdminPage = lazyPage(() => import('../workspace/AdminPage'));

function hasCapabilities(answer: unknown): boolean {
  const capabilities = (answer as { capabilities?: unknown } | null)?.capabilities;
  return Array.isArray(capabilities) && capabilities.length > 0;
}

export function App() {
  const { user, isAuthenticated, isNewSignup, ackNewSignup, logout } = useAuth();
  const isMobile = useIsMobile();
  const [page, setPage] = useState<RouteKey>(() => resolvePage());
  const [onboardingOpen, setOnboardingOpen] = useState(false);
  const [adminAccess, setAdminAccess] = useState(false);
  const [initialRequest, setInitialRequest] = useState<AssistantRequest | null>(null);
  const userId = user?.user_id ?? null;

  useEffect(() => {
    const onHashChange = () => setPage(resolvePage());
    window.addEventListener('hashchange', onHashChange);
    return () => window.removeEventListener('hashchange', onHashChange);
  }, []);

  useEffect(() => {
    document.title = documentTitle(page);
  }, [page]);

  useEffect(() => {
    getEventStream().connect();
  }, [isAuthenticated]);

  // The staff console is offered only on the service's word; one account's answer never reaches
  // another, so access starts withdrawn on every change.
  useEffect(() => {
    setAdminAccess(false);
    if (!isAuthenticated) return;
    let current = true;
    staffApi.getAccess().then(
      (answer) => {
        if (current) setAdminAccess(hasCapabilities(answer));
      },
      () => {
        if (current) setAdminAccess(false);
      },
    );
    return () => {
      current = false;
    };
  }, [isAuthenticated, userId]);

  useEffect(() => {
    if (!isAuthenticated || !isNewSignup || !userId) return;
    if (appStorage.getItem(ONBOARDING_DONE_PREFIX + userId) !== null) ackNewSignup();
    else setOnboardingOpen(true);
  }, [isAuthenticated, isNewSignup, userId, ackNewSignup]);

  // Signing out closes the dialog with the rest of the signed-in app.
  useEffect(() => {
    if (!isAuthenticated) setOnboardingOpen(false);
  }, [isAuthenticated]);

  // A sign-out, chosen or forced, takes the address back to the Today page: the next sign-in,
  // perhaps another account's, starts there and never on a page the last account left open.
  const wasSignedIn = useRef(isAuthenticated);
  useEffect(() => {
    const signedOut = wasSignedIn.current && !isAuthenticated;
    wasSignedIn.current = isAuthenticated;
    if (signedOut && resolvePage() !== NATIVE_CHECK) setPage(landOnToday());
  }, [isAuthenticated]);

  // The onboarding opens by itself, so nothing on the page had the focus before it: on closing,
  // the focus goes to the heading of the page it leaves the user on.
  const main = useStageFocus<HTMLElement>(onboardingOpen ? null : 'page');

  const onGo = useCallback((key: PageKey) => {
    setPageHash(key);
    setPage(resolvePage());
  }, []);

  const closeOnboarding = (createdTrack: boolean) => {
    if (userId) appStorage.setItem(ONBOARDING_DONE_PREFIX + userId, '1');
    ackNewSignup();
    setOnboardingOpen(false);
    if (createdTrack) onGo(PAGE.study);
  };

  const onFinalizeSprint = useCallback(() => {
    setInitialRequest(finalizeSprintRequest());
    onGo(PAGE.assistant);
  }, [onGo]);
  const onRequestConsumed = useCallback(() => setInitialRequest(null), []);

  if (page === NATIVE_CHECK) return <ConnectionCheckPage />;

  if (!isAuthenticated) {
    return (
      // The footer sits at the bottom of the window, or of the page when the page is taller: the
      // sign-in page keeps room for it below the form, so it never covers the form's links.
      <div className="relative">
        <LoginPage />
        <div className="absolute inset-x-0 bottom-0 flex justify-center pointer-events-none">
          <VersionFooter />
        </div>
      </div>
    );
  }

  const renderPage = () => {
    switch (page) {
      case PAGE.today:
        return <TodayPage />;
      case PAGE.board:
        return <BoardPage onFinalizeSprint={onFinalizeSprint} />;
      case PAGE.assistant:
        return <ArquitetoPage initialRequest={initialRequest} onRequestConsumed={onRequestConsumed} getBoardStats={workspaceApi.getBoardStats} />;
      case PAGE.study:
        return <StudyPage />;
      case PAGE.papers:
        return <PaperReviewPage />;
      case PAGE.wishes:
        return <WishesPage />;
      case PAGE.progress:
        return <AnalyticsPage />;
      case PAGE.memories:
        return <ProfilePage />;
      case PAGE.integrations:
        return <IntegrationsPage />;
      case PAGE.console:
        return <AdminPage />;
      default:
        return <NotesPage />;
    }
  };

  return (
    <HuntProvider moveBoardCard={workspaceApi.moveBoardCard}>
      {/* Clipped, not hidden: a hidden overflow would make this box the scroller of the sticky
          header and side navigation, and they would scroll away with the page. */}
      <div className="min-h-screen flex flex-col overflow-x-clip">
        <Header user={user} />
        <div className="flex flex-1 min-w-0">
          {!isMobile && <SideNav page={page} onGo={onGo} onLogout={logout} adminAccess={adminAccess} />}
          <main ref={main} className="app-main flex-1 min-w-0">
            <div className="mx-auto w-full max-w-[1120px] flex flex-col gap-4">
              {page !== PAGE.today && <PageHeading page={page} />}
              {renderPage()}
            </div>
            {isMobile && <VersionFooter />}
          </main>
        </div>
        {isMobile && <MobileNav page={page} onGo={onGo} onLogout={logout} adminAccess={adminAccess} />}
        {onboardingOpen && <Onboarding onClose={closeOnboarding} />}
      </div>
    </HuntProvider>
  );
}

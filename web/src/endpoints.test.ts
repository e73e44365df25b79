// Every endpoint table against a recorded fetch: method, address, token, body and answer of each.
import { assistantApi } from './assistant/assistantApi';
import { api as coreApi } from './core/api';
import { ApiError } from './core/apiClient';
import { API_BASE } from './core/config';
import { gameApi } from './game/gameApi';
import { papersApi } from './papers/papersApi';
import { studyApi } from './study/studyApi';
import { teachingApi } from './study/kit/teachingApi';
import { signInAs, signedOut } from './test/fakeSession';
import { workspaceApi } from './workspace/workspaceApi';

const api = { ...coreApi, ...assistantApi, ...gameApi, ...papersApi, ...studyApi, ...teachingApi, ...workspaceApi };
type Api = typeof api;

type Multipart = { multipart: Record<string, string | { filename: string }> };

interface Row {
  name: string;
  call: (a: Api) => Promise<unknown> | string;
  method: string;
  url: string;
  body?: unknown;
  blob?: true;
  /** The answer is the body's stream. */
  stream?: true;
  /** The operation resolves without the answer. */
  unread?: true;
}

// The inventory's requests carry the identity they were made for.
const me = { token: 'tok-1', userId: 'me-1' };
const run = { threadId: 't1', runId: 'r1', state: {}, messages: [{ id: 'm1', role: 'user' as const, content: 'Oi' }], tools: [], context: [], forwardedProps: {} };

const audio = new Blob(['voice-bytes'], { type: 'audio/webm' });
const pdf = new File(['%PDF'], 'artigo.pdf', { type: 'application/pdf' });
const signal = new AbortController().signal;

// One row per operation (and more rows for the defaults and edge cases worth pinning). The user is
// "u1"; `body` is the JSON sent (absent: no body).
const rows: Row[] = [
  // Staff and voice
  { name: 'admin', call: (a) => a.admin('access'), method: 'GET', url: '/admin/access' },
  { name: 'admin with method and body', call: (a) => a.admin('customers/7/ban', 'POST', { why: 'x' }), method: 'POST', url: '/admin/customers/7/ban', body: { why: 'x' } },
  { name: 'admin with a null method and body', call: (a) => a.admin('access', null, null), method: 'GET', url: '/admin/access' },
  { name: 'exportCustomerArchive', call: (a) => a.exportCustomerArchive('c1', 'auditoria'), method: 'POST', url: '/admin/customers/c1/archive', body: { reason: 'auditoria' }, blob: true },
  { name: 'transcribeVoice', call: (a) => a.transcribeVoice(audio, signal), method: 'POST', url: '/voice/transcribe', body: { multipart: { audio: { filename: 'voice' } } } },

  // Profile and memories
  { name: 'getProfileMap', call: (a) => a.getProfileMap(), method: 'GET', url: '/profile/map' },
  { name: 'consolidateProfile', call: (a) => a.consolidateProfile({ mode: 'full' }), method: 'POST', url: '/profile/consolidate', body: { mode: 'full' } },
  { name: 'configureProfileRefresh', call: (a) => a.configureProfileRefresh(false), method: 'POST', url: '/profile/settings', body: { automatic: false } },
  { name: 'confirmProfile', call: (a) => a.confirmProfile({ ok: 1 }), method: 'POST', url: '/profile/confirm', body: { ok: 1 } },
  { name: 'listMemories', call: (a) => a.listMemories(), method: 'GET', url: '/memories/u1' },
  { name: 'searchMemories', call: (a) => a.searchMemories('café'), method: 'POST', url: '/memories/search', body: { query: 'café', user_id: 'u1', top_k: 10 } },
  { name: 'searchMemories with top_k', call: (a) => a.searchMemories('x', 3), method: 'POST', url: '/memories/search', body: { query: 'x', user_id: 'u1', top_k: 3 } },
  { name: 'deleteMemory', call: (a) => a.deleteMemory('m1'), method: 'DELETE', url: '/memories/m1' },
  { name: 'updateMemory', call: (a) => a.updateMemory('m 1/2', { data: ' Texto ', metadata: { user_confirmed: true } }), method: 'PATCH', url: '/memories/m%201%2F2', body: { data: ' Texto ', metadata: { user_confirmed: true } }, unread: true },
  { name: 'memoryAudit', call: (a) => a.memoryAudit(), method: 'GET', url: '/memories/audit/u1?days=7&limit=300' },
  { name: 'memoryAudit with days', call: (a) => a.memoryAudit(30), method: 'GET', url: '/memories/audit/u1?days=30&limit=300' },
  { name: 'explainMemoryDecision', call: (a) => a.explainMemoryDecision({ messages: [1], text: 't', metadata: { k: 1 } }), method: 'POST', url: '/memories/why', body: { messages: [1], text: 't', metadata: { k: 1 } } },

  // Outside agents
  { name: 'getMcpConfig', call: (a) => a.getMcpConfig(), method: 'GET', url: '/integrations/mcp/config' },
  { name: 'getMcpOAuthRequest', call: (a) => a.getMcpOAuthRequest('r 1/2'), method: 'GET', url: '/integrations/mcp/oauth/requests/r%201%2F2' },
  { name: 'decideMcpOAuthRequest', call: (a) => a.decideMcpOAuthRequest('r1', { approve: true }), method: 'POST', url: '/integrations/mcp/oauth/requests/r1/decision', body: { approve: true } },
  { name: 'listMcpAccess', call: (a) => a.listMcpAccess(), method: 'GET', url: '/integrations/mcp' },
  { name: 'createMcpAccess', call: (a) => a.createMcpAccess({ name: 'cli' }), method: 'POST', url: '/integrations/mcp', body: { name: 'cli' } },
  { name: 'updateMcpAccess', call: (a) => a.updateMcpAccess('k1', { name: 'b' }), method: 'PATCH', url: '/integrations/mcp/k1', body: { name: 'b' } },
  { name: 'revokeMcpAccess', call: (a) => a.revokeMcpAccess('k1'), method: 'DELETE', url: '/integrations/mcp/k1' },

  // Notes
  { name: 'listNotes', call: (a) => a.listNotes(), method: 'GET', url: '/notes' },
  { name: 'listNotes with only pinned false', call: (a) => a.listNotes({ pinned: false }), method: 'GET', url: '/notes?pinned=false' },
  { name: 'listNotes with every filter', call: (a) => a.listNotes({ q: 'a b&c', tag: 't', category: '', pinned: true }), method: 'GET', url: '/notes?q=a+b%26c&tag=t&pinned=true' },
  { name: 'createNote', call: (a) => a.createNote({ title: 'n' }), method: 'POST', url: '/notes', body: { title: 'n' } },
  { name: 'updateNote', call: (a) => a.updateNote('n1', { title: 'm' }), method: 'PUT', url: '/notes/n1', body: { title: 'm' } },
  { name: 'deleteNote', call: (a) => a.deleteNote('n1'), method: 'DELETE', url: '/notes/n1' },
  { name: 'listTags', call: (a) => a.listTags(), method: 'GET', url: '/notes/tags' },

  // Progress
  { name: 'getAnalytics', call: (a) => a.getAnalytics(), method: 'GET', url: '/analytics/summary' },
  { name: 'getDownloadMetrics', call: (a) => a.getDownloadMetrics(), method: 'GET', url: '/analytics/downloads?days=30' },
  { name: 'getDownloadMetrics with days', call: (a) => a.getDownloadMetrics(7), method: 'GET', url: '/analytics/downloads?days=7' },

  // Character and game
  { name: 'getGameProfile', call: (a) => a.getGameProfile(), method: 'GET', url: '/game/profile/u1' },
  { name: 'getGameSkills', call: (a) => a.getGameSkills(), method: 'GET', url: '/game/skills/u1' },
  { name: 'getGameShadows', call: (a) => a.getGameShadows(), method: 'GET', url: '/game/shadows/u1' },
  { name: 'getGameQuests', call: (a) => a.getGameQuests(), method: 'GET', url: '/game/quests/u1' },
  { name: 'getGameQuests with status', call: (a) => a.getGameQuests('ACTIVE'), method: 'GET', url: '/game/quests/u1?status=ACTIVE' },
  { name: 'getGameExpLog', call: (a) => a.getGameExpLog(), method: 'GET', url: '/game/exp/u1?limit=15' },
  { name: 'getGameExpLog with limit', call: (a) => a.getGameExpLog(50), method: 'GET', url: '/game/exp/u1?limit=50' },
  { name: 'getGamePenalties', call: (a) => a.getGamePenalties(), method: 'GET', url: '/game/penalties/u1' },
  { name: 'getGameMissions', call: (a) => a.getGameMissions(), method: 'GET', url: '/game/missions/u1' },
  { name: 'getRecurringQuests', call: (a) => a.getRecurringQuests(), method: 'GET', url: '/game/recurring/u1' },
  { name: 'getDailySurvival', call: (a) => a.getDailySurvival('2026-03-10'), method: 'GET', url: '/game/daily/u1/2026-03-10' },
  { name: 'getInventory', call: (a) => a.getInventory(), method: 'GET', url: '/game/inventory/u1' },
  { name: 'getEquipmentBonus', call: (a) => a.getEquipmentBonus(), method: 'GET', url: '/game/equipment-bonus/u1' },
  { name: 'invokeShadow', call: (a) => a.invokeShadow('s1'), method: 'POST', url: '/game/shadows/s1/invoke' },
  { name: 'invokeAllShadows', call: (a) => a.invokeAllShadows(), method: 'POST', url: '/game/shadows/u1/invoke-all?status_filter=IDLE' },
  { name: 'invokeAllShadows with an empty filter', call: (a) => a.invokeAllShadows(''), method: 'POST', url: '/game/shadows/u1/invoke-all' },
  { name: 'invokeAllShadows with a filter to escape', call: (a) => a.invokeAllShadows('A&B'), method: 'POST', url: '/game/shadows/u1/invoke-all?status_filter=A%26B' },
  { name: 'deployMission', call: (a) => a.deployMission('s1'), method: 'POST', url: '/game/missions/s1/deploy', body: { mission_type: 'RESOURCE_GATHER', difficulty: 3, duration_hours: 4, rewards: {} } },
  { name: 'deployMission with difficulty 0', call: (a) => a.deployMission('s1', { difficulty: 0, mission_type: 'SCOUT', duration_hours: 8, rewards: { gold: 5 } }), method: 'POST', url: '/game/missions/s1/deploy', body: { mission_type: 'SCOUT', difficulty: 3, duration_hours: 8, rewards: { gold: 5 } } },
  { name: 'deployMissionsBulk', call: (a) => a.deployMissionsBulk([{ id: 's1' }]), method: 'POST', url: '/game/missions/deploy-bulk/u1', body: [{ id: 's1' }] },
  { name: 'resolveMissions', call: (a) => a.resolveMissions(), method: 'POST', url: '/game/missions/resolve' },
  { name: 'triggerSync', call: (a) => a.triggerSync(), method: 'POST', url: '/sync' },
  { name: 'triggerSync forced', call: (a) => a.triggerSync(true), method: 'POST', url: '/sync?force=true' },

  // Focus sessions
  { name: 'getActiveHuntCards', call: (a) => a.getActiveHuntCards(), method: 'GET', url: '/game/pomodoro/active-cards' },
  { name: 'startHunt', call: (a) => a.startHunt('c1', 25), method: 'POST', url: '/game/pomodoro/start', body: { card_id: 'c1', planned_minutes: 25 } },
  { name: 'completeHunt', call: (a) => a.completeHunt('c1', 20), method: 'POST', url: '/game/pomodoro/complete', body: { card_id: 'c1', logged_minutes: 20, move_to_done: false } },
  { name: 'completeHunt moving to done', call: (a) => a.completeHunt('c1', 20, true), method: 'POST', url: '/game/pomodoro/complete', body: { card_id: 'c1', logged_minutes: 20, move_to_done: true } },
  { name: 'abortHunt', call: (a) => a.abortHunt('c1', 'Ler', 25, 4), method: 'POST', url: '/game/pomodoro/abort', body: { card_id: 'c1', card_name: 'Ler', planned_minutes: 25, elapsed_minutes: 4 } },

  // Recurring quests
  { name: 'listRecurringQuests', call: (a) => a.listRecurringQuests(), method: 'GET', url: '/game/recurring/u1' },
  { name: 'listRecurringQuests with status', call: (a) => a.listRecurringQuests('PAUSED'), method: 'GET', url: '/game/recurring/u1?status=PAUSED' },
  { name: 'suggestRecurringQuests', call: (a) => a.suggestRecurringQuests('correr'), method: 'POST', url: '/recurring/suggest', body: { goal: 'correr', context: '', duration_days: 90 } },
  { name: 'refineRecurringQuests', call: (a) => a.refineRecurringQuests('g', 'c', 30, [{ t: 1 }], 'menos'), method: 'POST', url: '/recurring/refine', body: { goal: 'g', context: 'c', duration_days: 30, previous_suggestions: [{ t: 1 }], feedback: 'menos' } },
  { name: 'createRecurringQuest', call: (a) => a.createRecurringQuest({ title: 'q' }), method: 'POST', url: '/recurring/u1/create', body: { title: 'q' } },
  { name: 'updateRecurringQuest', call: (a) => a.updateRecurringQuest('r1', { status: 'PAUSED' }), method: 'PUT', url: '/game/recurring/u1/r1', body: { status: 'PAUSED' } },
  { name: 'deleteRecurringQuest', call: (a) => a.deleteRecurringQuest('r1'), method: 'DELETE', url: '/recurring/u1/r1' },

  // Task board
  { name: 'getBoard', call: (a) => a.getBoard(), method: 'GET', url: '/board' },
  { name: 'getBoardStats', call: (a) => a.getBoardStats(), method: 'GET', url: '/board/stats' },
  { name: 'getBoardLabels', call: (a) => a.getBoardLabels(), method: 'GET', url: '/board/labels' },
  { name: 'createBoardCard', call: (a) => a.createBoardCard({ title: 't' }), method: 'POST', url: '/board/cards', body: { title: 't' } },
  { name: 'updateBoardCard', call: (a) => a.updateBoardCard('c1', { title: 'u' }), method: 'PATCH', url: '/board/cards/c1', body: { title: 'u' } },
  { name: 'moveBoardCard', call: (a) => a.moveBoardCard('c1', 'Done'), method: 'POST', url: '/board/cards/c1/move', body: { list: 'Done' } },
  { name: 'moveBoardCard with extra members', call: (a) => a.moveBoardCard('c1', 'Done', { due_complete: true }), method: 'POST', url: '/board/cards/c1/move', body: { list: 'Done', due_complete: true } },
  { name: 'addCardLabel', call: (a) => a.addCardLabel('c1', 'Urgente'), method: 'POST', url: '/board/cards/c1/labels', body: { name: 'Urgente' } },
  { name: 'removeCardLabel', call: (a) => a.removeCardLabel('c1', 'l/1?x#y'), method: 'DELETE', url: '/board/cards/c1/labels/l%2F1%3Fx%23y' },
  { name: 'archiveBoardCard', call: (a) => a.archiveBoardCard('c1'), method: 'DELETE', url: '/board/cards/c1' },
  { name: 'bulkBoardCards', call: (a) => a.bulkBoardCards({ ids: ['c1'] }), method: 'POST', url: '/board/cards/bulk', body: { ids: ['c1'] } },

  // Goals
  { name: 'listWishes', call: (a) => a.listWishes(), method: 'GET', url: '/game/wishes/u1' },
  { name: 'listWishes with status', call: (a) => a.listWishes('DONE'), method: 'GET', url: '/game/wishes/u1?status=DONE' },
  { name: 'getWishQuests', call: (a) => a.getWishQuests('w1'), method: 'GET', url: '/game/wishes/u1/w1/quests' },
  { name: 'planWish', call: (a) => a.planWish('Viajar'), method: 'POST', url: '/wishes/plan', body: { title: 'Viajar', description: '' } },
  { name: 'planWish with a description', call: (a) => a.planWish('Viajar', 'Japão'), method: 'POST', url: '/wishes/plan', body: { title: 'Viajar', description: 'Japão' } },
  { name: 'updateWish', call: (a) => a.updateWish('w1', { title: 'x' }), method: 'PUT', url: '/game/wishes/u1/w1', body: { title: 'x' } },
  { name: 'deleteWish', call: (a) => a.deleteWish('w1'), method: 'DELETE', url: '/game/wishes/u1/w1' },

  // Assistant
  { name: 'chatStatus', call: (a) => a.chatStatus(), method: 'GET', url: '/chat/status' },
  { name: 'chatTitle', call: (a) => a.chatTitle({ messages: [] }), method: 'POST', url: '/chat/title', body: { messages: [] } },
  { name: 'ttsStatus', call: (a) => a.ttsStatus(), method: 'GET', url: '/chat/tts/status' },
  { name: 'brightspaceStatus', call: (a) => a.brightspaceStatus(), method: 'GET', url: '/brightspace/status' },
  { name: 'brightspaceConnect', call: (a) => a.brightspaceConnect('d2l=abc'), method: 'POST', url: '/brightspace/session', body: { cookie: 'd2l=abc' } },
  { name: 'brightspaceDisconnect', call: (a) => a.brightspaceDisconnect(), method: 'DELETE', url: '/brightspace/session' },

  // Study tracks and lessons
  { name: 'getStudyLevels', call: (a) => a.getStudyLevels(), method: 'GET', url: '/study/levels' },
  { name: 'listStudyTracks', call: (a) => a.listStudyTracks(), method: 'GET', url: '/study/tracks/u1' },
  { name: 'listStudyTracks with status', call: (a) => a.listStudyTracks('active'), method: 'GET', url: '/study/tracks/u1?status=active' },
  { name: 'createStudyTrack', call: (a) => a.createStudyTrack({ topic: 'álgebra' }), method: 'POST', url: '/study/tracks/u1', body: { topic: 'álgebra' } },
  { name: 'deleteStudyTrack', call: (a) => a.deleteStudyTrack('t1'), method: 'DELETE', url: '/study/tracks/by-id/t1' },
  { name: 'getPendingLesson', call: (a) => a.getPendingLesson('t1'), method: 'GET', url: '/study/tracks/by-id/t1/pending' },
  { name: 'startLessonGeneration', call: (a) => a.startLessonGeneration('t1', 'k-1'), method: 'POST', url: '/study/tracks/by-id/t1/lesson-generation', body: { idempotency_key: 'k-1' } },
  { name: 'getLatestLessonGeneration', call: (a) => a.getLatestLessonGeneration('t1', signal), method: 'GET', url: '/study/tracks/by-id/t1/lesson-generation' },
  { name: 'getStudyOperation', call: (a) => a.getStudyOperation('o1'), method: 'GET', url: '/study/operations/o1' },
  { name: 'resumeStudyOperation', call: (a) => a.resumeStudyOperation('o1'), method: 'POST', url: '/study/operations/o1/resume' },
  { name: 'listStudyLessons', call: (a) => a.listStudyLessons('t1'), method: 'GET', url: '/study/tracks/by-id/t1/lessons?limit=30' },
  { name: 'listStudyLessons with limit', call: (a) => a.listStudyLessons('t1', 5), method: 'GET', url: '/study/tracks/by-id/t1/lessons?limit=5' },
  { name: 'getStudyKnowledge', call: (a) => a.getStudyKnowledge('t1'), method: 'GET', url: '/study/tracks/by-id/t1/knowledge' },
  { name: 'getStudyKnowledgeAll', call: (a) => a.getStudyKnowledgeAll(), method: 'GET', url: '/study/knowledge/u1' },
  { name: 'answerStudyLesson', call: (a) => a.answerStudyLesson('l1', [{ i: 0 }], 120), method: 'POST', url: '/study/lessons/l1/answer', body: { answers: [{ i: 0 }], study_seconds: 120 } },
  { name: 'extendStudyTrack', call: (a) => a.extendStudyTrack('t1', 'bom', 'mais'), method: 'POST', url: '/study/tracks/by-id/t1/extend', body: { feedback: 'bom', instructions: 'mais' } },
  { name: 'disputeQuestion', call: (a) => a.disputeQuestion('l1', 2), method: 'POST', url: '/study/lessons/l1/dispute', body: { index: 2, reason: '' } },
  { name: 'disputeQuestion with a reason', call: (a) => a.disputeQuestion('l1', 0, 'ambígua'), method: 'POST', url: '/study/lessons/l1/dispute', body: { index: 0, reason: 'ambígua' } },
  { name: 'getStudyNarration', call: (a) => a.getStudyNarration('l1', signal), method: 'GET', url: '/study/lessons/l1/narration' },
  { name: 'prepareStudyNarration', call: (a) => a.prepareStudyNarration('l1', signal), method: 'POST', url: '/study/lessons/l1/narration' },
  { name: 'getStudyNarrationAudio', call: (a) => a.getStudyNarrationAudio('l1', 'n1', 0, signal), method: 'GET', url: '/study/lessons/l1/narration/n1/audio/0', blob: true },
  { name: 'listTrackSources', call: (a) => a.listTrackSources('t1'), method: 'GET', url: '/study/tracks/by-id/t1/sources' },
  { name: 'retryTrackSource', call: (a) => a.retryTrackSource('t1', 's1'), method: 'POST', url: '/study/tracks/by-id/t1/sources/s1/retry' },
  { name: 'removeTrackSource', call: (a) => a.removeTrackSource('t1', 's1'), method: 'DELETE', url: '/study/tracks/by-id/t1/sources/s1' },
  { name: 'addTrackSourceUrl', call: (a) => a.addTrackSourceUrl('t1', 'https://x.test/a'), method: 'POST', url: '/study/tracks/by-id/t1/sources/url', body: { url: 'https://x.test/a' } },
  { name: 'addTrackSourceFile', call: (a) => a.addTrackSourceFile('t1', pdf), method: 'POST', url: '/study/tracks/by-id/t1/sources', body: { multipart: { file: { filename: 'artigo.pdf' } } } },

  // Review and doubts
  { name: 'getStudyReviewDue', call: (a) => a.getStudyReviewDue(), method: 'GET', url: '/study/review/due?limit=20' },
  { name: 'getStudyReviewDue with limit', call: (a) => a.getStudyReviewDue(5), method: 'GET', url: '/study/review/due?limit=5' },
  { name: 'getStudyReviewStats', call: (a) => a.getStudyReviewStats(), method: 'GET', url: '/study/review/stats' },
  { name: 'reviewStudyItem', call: (a) => a.reviewStudyItem('i1', { nota: 4, choice: 'b' }), method: 'POST', url: '/study/review/items/i1', body: { nota: 4, choice: 'b' } },
  { name: 'listStudyDoubts', call: (a) => a.listStudyDoubts(), method: 'GET', url: '/study/doubts?limit=50' },
  { name: 'listStudyDoubts with track and lesson', call: (a) => a.listStudyDoubts({ trackId: 't 1', lessonId: 'l1', limit: 10 }), method: 'GET', url: '/study/doubts?limit=10&track_id=t+1&lesson_id=l1' },
  { name: 'listStudyDoubts with null members', call: (a) => a.listStudyDoubts({ trackId: null, lessonId: null, limit: null }), method: 'GET', url: '/study/doubts?limit=50' },

  // Tutor
  { name: 'askStudyDoubt', call: (a) => a.askStudyDoubt({ question: 'por quê?' }), method: 'POST', url: '/teaching/ask', body: { question: 'por quê?' } },
  { name: 'getTeachingJob', call: (a) => a.getTeachingJob('j1'), method: 'GET', url: '/teaching/jobs/j1' },
  { name: 'rateTeaching', call: (a) => a.rateTeaching('j1', true), method: 'POST', url: '/teaching/jobs/j1/feedback', body: { resolved: true } },
  { name: 'getTeachingMedia', call: (a) => a.getTeachingMedia('j1', 'figura 1.png'), method: 'GET', url: '/teaching/jobs/j1/media/figura%201.png', blob: true },
  { name: 'getTeachingConversation', call: (a) => a.getTeachingConversation('cv1'), method: 'GET', url: '/teaching/conversations/cv1' },
  { name: 'getTeachingMaterials', call: (a) => a.getTeachingMaterials(), method: 'GET', url: '/teaching/materials?page=1' },
  { name: 'getTeachingMaterials with track and page', call: (a) => a.getTeachingMaterials('t1', 3), method: 'GET', url: '/teaching/materials?page=3&track_id=t1' },
  { name: 'doubtToReviewItem', call: (a) => a.doubtToReviewItem('d1'), method: 'POST', url: '/study/doubts/by-id/d1/review-item' },

  // Paper review
  { name: 'listPaperReviews', call: (a) => a.listPaperReviews(), method: 'GET', url: '/paper-reviews' },
  { name: 'getPaperReview', call: (a) => a.getPaperReview('p1'), method: 'GET', url: '/paper-reviews/p1' },
  { name: 'uploadPaperReview', call: (a) => a.uploadPaperReview(pdf), method: 'POST', url: '/paper-reviews/upload', body: { multipart: { file: { filename: 'artigo.pdf' }, level: '5', force_new: 'false' } } },
  { name: 'uploadPaperReview with options', call: (a) => a.uploadPaperReview(pdf, { title: 'Atenção', level: 7, forceNew: true }), method: 'POST', url: '/paper-reviews/upload', body: { multipart: { file: { filename: 'artigo.pdf' }, title: 'Atenção', level: '7', force_new: 'true' } } },
  { name: 'uploadPaperReview with null options', call: (a) => a.uploadPaperReview(pdf, { title: null, level: null, forceNew: null }), method: 'POST', url: '/paper-reviews/upload', body: { multipart: { file: { filename: 'artigo.pdf' }, level: '5', force_new: 'false' } } },
  { name: 'importArxivPaperReview', call: (a) => a.importArxivPaperReview({ arxiv: '1706.03762' }), method: 'POST', url: '/paper-reviews/arxiv', body: { arxiv: '1706.03762', level: 5, force_new: false } },
  { name: 'getPaperPageImageBlob', call: (a) => a.getPaperPageImageBlob('p1', 3), method: 'GET', url: '/paper-reviews/p1/pages/3.png?scale=2', blob: true },
  { name: 'getPaperPageImageBlob with scale', call: (a) => a.getPaperPageImageBlob('p1', 1, 1.5), method: 'GET', url: '/paper-reviews/p1/pages/1.png?scale=1.5', blob: true },
  { name: 'getPaperPdfBlob', call: (a) => a.getPaperPdfBlob('p1'), method: 'GET', url: '/paper-reviews/p1/pdf', blob: true },
  { name: 'updatePaperAnnotations', call: (a) => a.updatePaperAnnotations('p1', [{ page: 1 }]), method: 'PATCH', url: '/paper-reviews/p1/annotations', body: { user_annotations: [{ page: 1 }] } },
  { name: 'deletePaperReview', call: (a) => a.deletePaperReview('p1'), method: 'DELETE', url: '/paper-reviews/p1' },
  { name: 'askPaperCognitiveZoom', call: (a) => a.askPaperCognitiveZoom('p1', { region: 1 }), method: 'POST', url: '/paper-reviews/p1/zoom', body: { region: 1 } },
  { name: 'regeneratePaperReview', call: (a) => a.regeneratePaperReview('p1'), method: 'POST', url: '/paper-reviews/p1/regenerate' },
  { name: 'answerPaperReview', call: (a) => a.answerPaperReview('p1', [1], 60), method: 'POST', url: '/paper-reviews/p1/answer', body: { answers: [1], study_seconds: 60 } },
  { name: 'createTrackFromPaperConcept', call: (a) => a.createTrackFromPaperConcept('p1', { concept: 'x' }), method: 'POST', url: '/paper-reviews/p1/create-track', body: { concept: 'x' } },
  { name: 'paperZoomToReviewItem', call: (a) => a.paperZoomToReviewItem('z1'), method: 'POST', url: '/paper-reviews/zooms/z1/review-item' },
  { name: 'getPaperStepAudioBlob', call: (a) => a.getPaperStepAudioBlob('p1'), method: 'POST', url: '/paper-reviews/p1/tts', body: { section_index: 0, step_index: 0, zoom_id: null }, blob: true },
  { name: 'getPaperStepAudioBlob with a step', call: (a) => a.getPaperStepAudioBlob('p1', { sectionIndex: 2, stepIndex: 1, zoomId: 'z1' }, signal), method: 'POST', url: '/paper-reviews/p1/tts', body: { section_index: 2, step_index: 1, zoom_id: 'z1' }, blob: true },
  { name: 'runAgui', call: (a) => a.runAgui(run, { mestre: false, signal }), method: 'POST', url: '/chat/agui', body: run, stream: true },
  { name: 'runAgui as mestre', call: (a) => a.runAgui(run, { mestre: true, signal }), method: 'POST', url: '/chat/agui?mestre=1', body: run, stream: true },
  { name: 'fetchChatSpeech', call: (a) => a.fetchChatSpeech('Olá'), method: 'POST', url: '/chat/tts', body: { text: 'Olá' }, blob: true },
  { name: 'setItemEquipped', call: (a) => a.setItemEquipped('i1', true, me), method: 'POST', url: '/game/inventory/me-1/equip/i1' },
  { name: 'setItemEquipped off', call: (a) => a.setItemEquipped('i1', false, me), method: 'POST', url: '/game/inventory/me-1/unequip/i1' },
  { name: 'sellItem', call: (a) => a.sellItem('i1', me), method: 'POST', url: '/game/inventory/me-1/sell/i1' },
  { name: 'sellItems', call: (a) => a.sellItems(['i1', 2], me), method: 'POST', url: '/game/inventory/me-1/sell-bulk', body: { item_ids: ['i1', 2] } },
  { name: 'distributePoints', call: (a) => a.distributePoints({ INT: 2 }, me), method: 'POST', url: '/game/distribute-points/me-1', body: { points: { INT: 2 } } },
];

const operationOf = (row: Row) => row.name.split(' ')[0];
const needsUser = (row: Row) => /\/u1(\/|\?|$)/.test(row.url) || JSON.stringify(row.body ?? null).includes('"u1"');

let fetchMock: ReturnType<typeof vi.fn>;
let unauthorized: number;
const onUnauthorized = () => (unauthorized += 1);

beforeEach(async () => {
  fetchMock = vi.fn(async () => new Response('{"ok":true}', { status: 200, headers: { 'Content-Type': 'application/json' } }));
  vi.stubGlobal('fetch', fetchMock);
  unauthorized = 0;
  window.addEventListener('auth:unauthorized', onUnauthorized);
  await signInAs('u1', 'tok-1');
});

afterEach(() => {
  window.removeEventListener('auth:unauthorized', onUnauthorized);
  vi.unstubAllGlobals();
});

async function formFields(form: FormData): Promise<Multipart['multipart']> {
  const fields: Multipart['multipart'] = {};
  form.forEach((value, name) => {
    fields[name] = typeof value === 'string' ? value : { filename: (value as File).name };
  });
  return fields;
}

test('the table covers every operation of api', () => {
  const covered = new Set(rows.map(operationOf));
  const missing = Object.keys(api).filter((name) => name !== 'eventsStreamUrl' && !covered.has(name));
  expect(missing).toEqual([]);
});

test.each(rows.map((row) => [row.name, row] as const))('%s', async (_name, row) => {
  const answer = await row.call(api);
  expect(fetchMock).toHaveBeenCalledTimes(1);
  const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
  expect(init.method).toBe(row.method);
  expect(url).toBe(API_BASE + row.url);
  const headers = (init.headers ?? {}) as Record<string, string>;
  expect(headers.Authorization).toBe('Bearer tok-1');

  const expected = row.body as Partial<Multipart> | undefined;
  if (expected?.multipart) {
    expect(init.body).toBeInstanceOf(FormData);
    expect(Object.keys(headers).map((h) => h.toLowerCase())).not.toContain('content-type');
    expect(await formFields(init.body as FormData)).toEqual(expected.multipart);
  } else if (row.body === undefined) {
    expect(init.body).toBeUndefined();
  } else {
    expect(headers['Content-Type']).toBe('application/json');
    expect(JSON.parse(init.body as string)).toEqual(row.body);
  }

  if (row.blob) expect(answer).toHaveProperty('size', 11);
  else if (row.stream) expect(answer).toBeInstanceOf(ReadableStream);
  else if (row.unread) expect(answer).toBeUndefined();
  else expect(answer).toEqual({ ok: true });
});

test('operations with an abort signal pass it on', async () => {
  await api.getStudyNarration('l1', signal);
  await api.transcribeVoice(audio, signal);
  for (const [, init] of fetchMock.mock.calls as unknown as [string, RequestInit][]) expect(init.signal).toBe(signal);
});

describe('without a signed-in user', () => {
  const userRows = rows.filter(needsUser);

  test.each(userRows.map((row) => [row.name, row] as const))('%s fails before sending', async (_name, row) => {
    signedOut();
    await expect(row.call(api)).rejects.toThrow('Sessão sem usuário — entre novamente');
    expect(fetchMock).not.toHaveBeenCalled();
    expect(unauthorized).toBe(1);
  });

  test('operations without the user still go out, without a token', async () => {
    signedOut();
    await api.getBoard();
    const [, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect((init.headers as Record<string, string>).Authorization).toBeUndefined();
  });
});

describe('ids in paths', () => {
  test.each([
    ['a slash', 'a/b', '/notes/a%2Fb'],
    ['a query mark and a hash', 'x?y#z', '/notes/x%3Fy%23z'],
    ['a percent sign', '50%', '/notes/50%25'],
    ['an ordinary id, unchanged', 'n_1-A.b~c', '/notes/n_1-A.b~c'],
    ['a number', 42, '/notes/42'],
  ])('%s', async (_name, id, url) => {
    await api.updateNote(id, {});
    expect(fetchMock.mock.calls[0][0]).toBe(API_BASE + url);
  });

  test.each([['.'], ['..'], ['']])('%j is refused without a request', async (id) => {
    await expect(api.deleteNote(id)).rejects.toThrow('Identificador inválido.');
    await expect(api.removeCardLabel('c1', id)).rejects.toThrow('Identificador inválido.');
    await expect(api.addTrackSourceFile(id, pdf)).rejects.toThrow('Identificador inválido.');
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe('eventsStreamUrl', () => {
  test('carries the escaped token and sends nothing', async () => {
    await signInAs('u1', 'a+b/c=');
    expect(api.eventsStreamUrl()).toBe(`${API_BASE}/events/stream?token=a%2Bb%2Fc%3D`);
    expect(fetchMock).not.toHaveBeenCalled();
  });

  test('is empty-tokened without a session', () => {
    signedOut();
    expect(api.eventsStreamUrl()).toBe(`${API_BASE}/events/stream?token=`);
  });
});

describe('addTrackSourceFile failures', () => {
  function answerWith(response: Response) {
    fetchMock.mockResolvedValue(response);
  }

  test.each([
    ['413 with a detail text', 413, '{"detail":"PDF acima de 20 MB"}', '', 'PDF acima de 20 MB'],
    ['413 without a detail', 413, '', '', 'arquivo grande demais para o servidor'],
    ['413 with an empty detail', 413, '{"detail":""}', '', 'arquivo grande demais para o servidor'],
    ['502', 502, '<html>', 'Bad Gateway', 'servidor indisponível (deploy em andamento?)'],
    ['503', 503, '{}', '', 'servidor indisponível (deploy em andamento?)'],
    ['504', 504, '', '', 'tempo esgotado no upload'],
    ['another status with a status text', 400, '{"detail":{"code":1}}', 'Bad Request', 'falha 400 — Bad Request'],
    ['another status without a status text', 418, '', '', 'falha 418'],
  ])('%s', async (_name, status, body, statusText, message) => {
    answerWith(new Response(body, { status, statusText }));
    const error = (await api.addTrackSourceFile('t1', pdf).catch((e: unknown) => e)) as ApiError;
    expect(error).toBeInstanceOf(ApiError);
    expect(error.message).toBe(message);
    expect(error.status).toBe(status);
  });

  test('401 raises "auth:unauthorized" and fails with "Unauthorized"', async () => {
    answerWith(new Response('{}', { status: 401 }));
    const error = (await api.addTrackSourceFile('t1', pdf).catch((e: unknown) => e)) as ApiError;
    expect([error.message, error.status, unauthorized]).toEqual(['Unauthorized', 401, 1]);
  });

  test('a session change during the upload gives its own 499', async () => {
    let answer!: (r: Response) => void;
    fetchMock.mockImplementation(() => new Promise<Response>((resolve) => (answer = resolve)));
    const upload = api.addTrackSourceFile('t1', pdf).catch((e: unknown) => e);
    await signInAs('u2');
    answer(new Response('{"id":"s1"}', { status: 200 }));
    const error = (await upload) as ApiError;
    expect([error.message, error.status]).toEqual(['A sessão mudou durante o upload.', 499]);
  });

  test('without a token the upload carries no Authorization header', async () => {
    signedOut();
    await api.addTrackSourceFile('t1', pdf);
    const [, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(init.headers).toEqual({});
  });
});

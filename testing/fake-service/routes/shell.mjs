// What the signed-in shell reads first: the staff access check. The board and the review
// statistics that the side navigation counts are in routes/board.mjs and routes/study.mjs.
export default function registerShell(router) {
  router.get('/admin/access', (ctx) => ({ capabilities: ctx.user.capabilities ?? [] }));
}
